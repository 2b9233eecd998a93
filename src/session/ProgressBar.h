#pragma once
// The rotating wait indicator.
#include "engine/Component.h"

namespace Korvane {

class ProgressBar : public engine::Component {
  public:
    // Degrees per second, clockwise, in scaled time.
    float turnSpeed = 250.f;

    ProgressBar();
    void Update() override;
};

}  // namespace Korvane
