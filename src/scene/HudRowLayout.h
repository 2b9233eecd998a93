#pragma once
// Lines up the active children of an interface rectangle in a centred row (counters that hide
// themselves leave no gap).
#include "engine/Component.h"

namespace Korvane::scene {

class HudRowLayout : public engine::Component {
  public:
    // Between neighbouring children, in interface units.
    float spacing = 20.f;
    // Children wider than their share are scaled down to fit the row.
    bool shrinkToFit = true;

    HudRowLayout();
    void LateUpdate() override;
    void Arrange();
};

}  // namespace Korvane::scene
