#pragma once
// A flickering line from one object to another (colour bombs to the pieces they strike). It
// follows both ends, re-bends a few times a second and fades out once either end is gone.
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Transform.h"

namespace engine {
class LineRenderer;
}

namespace Korvane {

class Lightning : public engine::Component {
  public:
    engine::Ref<engine::Transform> start;
    engine::Ref<engine::Transform> end;
    int bend = 3;
    std::vector<engine::Vector3> bendPoint;
    engine::Color color = engine::Color::white();
    std::string sortingLayer = "Default";
    int sortingOrder = 0;
    engine::LineRenderer* line = nullptr;
    float distance = 0.f;
    float lastTime = 0.f;
    // Re-bends per second.
    float frequency = 15.f;
    bool destroing = false;
    engine::Vector3 a{0.f};
    engine::Vector3 b{0.f};
    // Length of the fade-out ("LightningFadeOut").
    float fadeOutTime = 0.25f;

    // Takes "Lightning" from the template store and links start to end. Null without the template.
    static Lightning* CreateLightning(int bend, engine::Transform* start, engine::Transform* end,
                                      const engine::Color& color);
    // Starts the fade-out (once).
    void Remove();

    void Start() override;
    void Update() override;

  private:
    void Setup();
    void Rebend();
    engine::Routine FadeOut();
    bool ready = false;
};

}  // namespace Korvane
