#pragma once
// The new-achievement badge (on the map's achievements button): its children show while some
// achievement other than a pack purchase can be claimed. It looks again whenever the inventory
// changes (a claim pays coins) and whenever a page opens.
#include "engine/Component.h"

namespace Korvane {

class AchievementsNewMask : public engine::Component {
  public:
    void OnEnable() override;
    void OnDisable() override;
    void Refresh();

  private:
    // Claims and new events change the answer while the badge is shown.
    int itemsListener = 0;
    int pageListener = 0;
};

}  // namespace Korvane
