#pragma once
// Lines up the active children of an interface rectangle in rows of a few cells, from the top,
// each row centred: a store list that hides some of its bundles closes up without gaps. When the
// rows would run past the rectangle, the cells shrink (and may take more columns) until all fit.
#include "engine/Component.h"
#include "engine/Transform.h"

namespace Korvane::scene {

class StoreGridLayout : public engine::Component {
  public:
    int columns = 4;
    engine::Vector2 cell{200.f, 200.f};
    engine::Vector2 spacing{10.f, 10.f};

    // How n cells fit an area: the columns and the scale of every cell and gap (1 when they fit as
    // they are). A zero or negative area side is taken as unbounded that way.
    struct Fit {
        int columns = 1;
        float scale = 1.f;
    };
    static Fit FitCells(int count, int columns, engine::Vector2 cell, engine::Vector2 spacing,
                        engine::Vector2 area);

    void LateUpdate() override;
    void Arrange();
};

}  // namespace Korvane::scene
