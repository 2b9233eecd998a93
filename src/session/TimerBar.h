#pragma once
// The time bar of a time-limited level: slides after the time left rather than jumping a second
// at a time.
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Slider;
}

namespace Korvane {

class TimerBar : public engine::Component {
  public:
    engine::Ref<engine::Slider> slider;
    float target = 0.f;
    float current = 0.f;

    TimerBar();
    void Awake() override;
    // Shown again: the bar jumps to the time left.
    void OnEnable() override;
    void Update() override;

    // Displayed time over the level's limit.
    float Fill() const;

  private:
    void Show();
};

}  // namespace Korvane
