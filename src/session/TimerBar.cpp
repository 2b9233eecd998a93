/*
 * Eases a slider towards the session's remaining time. OnEnable sets the bar straight to that
 * time, Update then moves current towards target at a capped speed, and both pass the resulting
 * fraction to the slider through Show.
 */
#include "session/TimerBar.h"

#include <algorithm>

#include "board/LevelProfile.h"
#include "engine/GameObject.h"
#include "engine/Slider.h"
#include "engine/Time.h"
#include "session/SessionAssistant.h"

namespace Korvane {

namespace {
constexpr float kShareOfLimitPerSecond = 0.3f;
}  // namespace

TimerBar::TimerBar() { name = "TimerBar"; }

void TimerBar::Awake() {
    if (!slider) slider = GetComponent<engine::Slider>();
}

void TimerBar::OnEnable() {
    target = current = SessionAssistant::main ? SessionAssistant::main->timeLeft : 0.f;
    Show();
}

void TimerBar::Update() {
    if (!SessionAssistant::main) return;
    target = SessionAssistant::main->timeLeft;
    const float limit = LevelProfile::main ? static_cast<float>(LevelProfile::main->limit) : 0.f;
    // With a limit of 60 the bar moves at most 18 units per second. Unscaled time keeps it moving
    // while the game's time scale is zero.
    const float step = std::max(0.f, limit) * kShareOfLimitPerSecond * engine::Time::unscaledDeltaTime;
    if (current < target)
        current = std::min(target, current + step);
    else if (current > target)
        current = std::max(target, current - step);
    Show();
}

float TimerBar::Fill() const {
    const float limit = LevelProfile::main ? static_cast<float>(LevelProfile::main->limit) : 0.f;
    // No profile or a zero limit gives an empty bar instead of a division by zero.
    return limit > 0.f ? current / limit : 0.f;
}

void TimerBar::Show() {
    if (engine::Slider* s = slider.get()) s->SetValueWithoutNotify(Fill());
}

}  // namespace Korvane
