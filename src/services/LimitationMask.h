#pragma once
// Shows its children only while the loaded level has the given limit (moves or time).
#include "board/LevelProfile.h"
#include "engine/Component.h"

namespace Korvane {

class LimitationMask : public engine::Component {
  public:
    Limitation visibleMask = Limitation::Moves;

    LimitationMask();
    void OnEnable() override;
};

}  // namespace Korvane
