#pragma once
// One row of the level map: its level buttons, numbered from the row's stage number.
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "profile/Bonus.h"

namespace Korvane {

class Stage : public engine::Component {
  public:
    // Holds the row's level buttons, one child each.
    engine::Ref<engine::GameObject> levelList;
    // The row's stage number from the last refresh.
    int stage = -1;
    // Levels past this are hidden (the map's total).
    int totalLevels = 1000;
    // Odd rows run right to left, so the path snakes down the map.
    bool snake = true;
    // Places of the buttons in the row (anchored positions), left to right.
    std::vector<engine::Vector2> slots;
    // Joins this row's path to the next row's; it sits at the row's end, so it swaps sides too.
    engine::Ref<engine::GameObject> link;
    // The row's reward chest, shown when a chest belongs to one of its levels.
    engine::Ref<Bonus> chest;

    // Button j of k gets level idx * k + j + 1.
    void Refresh(int idx);
};

}  // namespace Korvane
