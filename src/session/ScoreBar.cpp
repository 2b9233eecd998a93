/*
 * Runs the shown value after the session's score at a steady rate in unscaled time and gives out
 * stars as it passes their thresholds. The star count lives in the session, so hiding and showing
 * the bar does not raise the same star again. The count is updated before the event goes out, so
 * listeners can already read the new value.
 */
#include "session/ScoreBar.h"

#include <algorithm>

#include "board/LevelProfile.h"
#include "engine/GameObject.h"
#include "engine/Slider.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "session/SessionAssistant.h"

namespace Korvane {

engine::Event<StarType> ScoreBar::onStarGet;

namespace {
const engine::ResetHook clearStars([] { ScoreBar::onStarGet.RemoveAllListeners(); });
constexpr float kFillPerSecond = 0.3f;  // share of the whole bar per second: about 3.3 s to fill
}  // namespace

void ScoreBar::Awake() {
    if (!slider) slider = GetComponent<engine::Slider>();
}

void ScoreBar::OnEnable() {
    if (SessionAssistant::main) current = static_cast<float>(SessionAssistant::main->score);
    if (engine::Slider* s = slider.get()) s->SetValueWithoutNotify(Fill());
}

void ScoreBar::Update() {
    SessionAssistant* session = SessionAssistant::main;
    const LevelProfile* level = LevelProfile::main.get();
    if (!session || !level) return;

    const float third = static_cast<float>(level->thirdStarScore);
    // Capped so that the bar ends full and points past the third star do not move it. With a third
    // star at 10000 the step comes to 3000 points a second.
    target = std::min(static_cast<float>(session->score), third);
    const float step = third * kFillPerSecond * engine::Time::unscaledDeltaTime;
    if (current < target)
        current = std::min(target, current + step);
    else if (current > target)
        current = std::max(target, current - step);

    if (engine::Slider* s = slider.get()) s->SetValueWithoutNotify(Fill());

    if (session->stars == 0 && current >= static_cast<float>(level->firstStarScore)) {
        session->stars = 1;
        onStarGet.Invoke(StarType::First);
    }
    // Not an else: when the shown value has jumped, one frame can earn several stars, raised in
    // order.
    if (session->stars <= 1 && current >= static_cast<float>(level->secondStarScore)) {
        session->stars = 2;
        onStarGet.Invoke(StarType::Second);
    }
    if (session->stars <= 2 && current >= third) {
        session->stars = 3;
        onStarGet.Invoke(StarType::Third);
    }
}

float ScoreBar::Fill() const {
    const LevelProfile* level = LevelProfile::main.get();
    if (!level || level->thirdStarScore <= 0) return 0.f;
    return current / static_cast<float>(level->thirdStarScore);
}

}  // namespace Korvane
