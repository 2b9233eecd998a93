#pragma once
// A booster icon that pops to the middle of the screen, stamps, and flies to the booster
// button; it removes itself there.
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Transform.h"

namespace Korvane {

class BoosterBubble : public engine::Component {
  public:
    engine::Ref<engine::Transform> target;
    std::string id;
    engine::Ref<engine::GameObject> hale;
    // Its children are named by booster item id; only the one of `id` is shown.
    engine::Ref<engine::Transform> items;

    // Timings of the show, in seconds.
    static constexpr float popTime = 0.3f;
    static constexpr float stampTime = 1.f;
    static constexpr float flyTime = 0.3f;

    // One bubble at start for the item id, flying to UIEffects.targetBooster. Null without the
    // template.
    static engine::GameObject* Bubbling(const engine::Vector3& start, const std::string& id);

    void Start() override;

  private:
    engine::Routine Show();
};

}  // namespace Korvane
