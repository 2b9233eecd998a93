#pragma once
// The daily reward as a box instead of the spin wheel: a map button that opens while the stored
// daily time has passed. Opened, it draws the prize from the daily table as the wheel would, sets
// the next time to 9 AM tomorrow and shows the claim screen.
#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace Korvane {

class DailyRewardBox : public engine::Component {
  public:
    engine::Ref<engine::Text> txtTimer;
    engine::Ref<engine::Button> button;
    // Shown while the box can be opened (its glow).
    engine::Ref<engine::GameObject> ready;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    bool Available() const;
    void Refresh();
    // False (nothing changes) while it is not available.
    bool Open();

  private:
    double nextRefresh = 0.0;
};

}  // namespace Korvane
