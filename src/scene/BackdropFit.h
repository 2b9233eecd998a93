#pragma once
// Keeps a picture covering its parent rectangle with its own proportions (cut at the sides or
// at the top and bottom rather than stretched).
#include "engine/Component.h"
#include "engine/Transform.h"

namespace Korvane::scene {

class BackdropFit : public engine::Component {
  public:
    // The picture's own size; only its proportions matter.
    engine::Vector2 pictureSize{1080.f, 1920.f};

    BackdropFit();
    void LateUpdate() override;
    void Fit();
};

}  // namespace Korvane::scene
