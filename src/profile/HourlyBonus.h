#pragma once
// The map's hourly gift: open while its stored time has passed, else it shows the wait. Opened,
// it draws an entry of the hourly table, sets the next time and shows the claim screen.
#include "engine/Animation.h"
#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace Korvane {

class HourlyBonus : public engine::Component {
  public:
    engine::Ref<engine::Text> txtTimer;
    engine::Ref<engine::GameObject> particle;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Animation> anim;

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
