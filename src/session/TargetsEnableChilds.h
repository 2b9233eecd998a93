#pragma once
// A container of target counters that re-shows its children, in order, whenever it is shown, so
// each runs its show-time logic after the preparation its place needs.
#include "engine/Component.h"

namespace Korvane {

enum class TargetUI : int { Field = 0, Goal = 1, LevelSelectedPopup = 2, BossTargets = 3 };

class TargetsEnableChilds : public engine::Component {
  public:
    TargetUI target = TargetUI::Field;

    TargetsEnableChilds();
    void OnEnable() override;
};

}  // namespace Korvane
