#pragma once
// Keeps a page's top rows below the advertising banner: while the banner shows, the object moves
// down by the banner's height, and back when it goes.
#include "engine/Component.h"
#include "engine/Transform.h"

namespace Korvane {

class BelowBanner : public engine::Component {
  public:
    void Start() override;
    void LateUpdate() override;

    // How far the object is moved now, in its parent's units.
    float offset = 0.f;

  private:
    engine::Vector2 home{};
};

}  // namespace Korvane
