#pragma once
// One boss-colour icon: shown only for the colours the boss takes hits in.
#include "engine/Component.h"

namespace Korvane {

class TargetSubMission : public engine::Component {
  public:
    int id = -1;

    TargetSubMission();
    void OnEnable() override;
    // Whether id is one of the level's boss colours (the first targetBossColorCount entries of the
    // session's colour mask).
    bool IsBossColor() const;
};

}  // namespace Korvane
