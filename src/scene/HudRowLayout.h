#pragma once
// Lines up the active children of an interface rectangle in a centred row (counters that hide
// themselves leave no gap).
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Rect.h"
#include "engine/Transform.h"

namespace engine {
class RectTransform;
}

namespace Korvane::scene {

class HudRowLayout : public engine::Component {
  public:
    // Between neighbouring children, in interface units.
    float spacing = 20.f;
    // Children wider than their share are scaled down to fit the row.
    bool shrinkToFit = true;

    HudRowLayout();
    // Arranges the row when its children, their sizes or the row's own rectangle changed.
    void LateUpdate() override;
    void Arrange();

  private:
    // What the last arrangement left, to tell whether another would change anything.
    struct Placed {
        engine::RectTransform* rect;
        engine::Vector3 position, scale;
        engine::Vector2 anchorMin, anchorMax, pivot;
        float width;
    };
    bool Unchanged(const engine::RectTransform* own);
    std::vector<Placed> placed;
    engine::Rect placedIn{};
    float placedSpacing = 0.f;
    bool placedShrink = false;
    // The children as they were when the arrangement was last found to hold, and the structure
    // generation then.
    uint64_t placedGeneration = 0;
    std::vector<engine::Transform*> placedChildren;
};

}  // namespace Korvane::scene
