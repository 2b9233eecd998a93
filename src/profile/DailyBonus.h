#pragma once
// The map's button of the weekly calendar: it moves while the day's bundle waits, else it shows
// the time to the next one. Opened, it shows the calendar.
#include "engine/Animation.h"
#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace Korvane {

class DailyBonus : public engine::Component {
  public:
    engine::Ref<engine::Text> txtTimer;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Animation> anim;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    bool Available() const;
    void Refresh();
    void Open();

  private:
    double nextRefresh = 0.0;
};

}  // namespace Korvane
