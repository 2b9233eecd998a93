#pragma once
// Lines up the active children of an interface rectangle in rows of a few cells, from the top,
// each row centred: a store list that hides some of its bundles closes up without gaps.
#include "engine/Component.h"
#include "engine/Transform.h"

namespace Korvane::scene {

class StoreGridLayout : public engine::Component {
  public:
    int columns = 4;
    engine::Vector2 cell{200.f, 200.f};
    engine::Vector2 spacing{10.f, 10.f};

    void LateUpdate() override;
    void Arrange();
};

}  // namespace Korvane::scene
