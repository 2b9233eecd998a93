#pragma once
// The new-achievement badge (on the map's achievements button): its children show while some
// achievement other than a pack purchase can be claimed.
#include "engine/Component.h"

namespace Korvane {

class AchievementsNewMask : public engine::Component {
  public:
    void OnEnable() override;
    void Refresh();
};

}  // namespace Korvane
