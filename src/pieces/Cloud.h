#pragma once
// A decoration that drifts on a circle in its object's y-z plane (the level map's clouds).
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace Korvane {

class Cloud : public engine::Component {
  public:
    engine::Vector3 center{0.f};
    // The transform that drifts; its own when not set.
    engine::Ref<engine::Transform> trans;
    engine::Ref<engine::Camera> mapCamera;
    // Degrees.
    float angle = 0.f;
    // Degrees per second (turning backwards for positive values).
    float force = 10.f;
    float radius = 0.3f;

    void Start() override;
    void Update() override;

  private:
    void Place();
    long startFrame = -1;
};

}  // namespace Korvane
