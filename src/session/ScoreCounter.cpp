/*
 * Lets the displayed number run after the session's score instead of jumping; enabling the object
 * sets it straight to the score.
 */
#include "session/ScoreCounter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/LevelProfile.h"
#include "engine/GameObject.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "session/SessionAssistant.h"

namespace Korvane {

ScoreCounter::ScoreCounter() { name = "ScoreCounter"; }

void ScoreCounter::Awake() {
    if (!label) label = GetComponent<engine::Text>();
}

void ScoreCounter::OnEnable() {
    target = current = SessionAssistant::main ? static_cast<float>(SessionAssistant::main->score) : 0.f;
    Show();
}

void ScoreCounter::Update() {
    if (!SessionAssistant::main) return;
    target = static_cast<float>(SessionAssistant::main->score);
    const float third = LevelProfile::main ? static_cast<float>(LevelProfile::main->thirdStarScore) : 0.f;
    // The rate is the third star's score per second, so with that star at 10000 a gain of 5000
    // takes half a second. Without a level the step is 0 and the number stands still; a negative
    // step would drive it away from the target.
    const float step = std::max(0.f, third) * engine::Time::unscaledDeltaTime;
    if (current < target)
        current = std::min(target, current + step);
    else if (current > target)
        current = std::max(target, current - step);
    Show();
}

void ScoreCounter::Show() {
    if (engine::Text* t = label.get()) t->text = std::to_string(static_cast<long>(std::lround(current)));
}

}  // namespace Korvane
