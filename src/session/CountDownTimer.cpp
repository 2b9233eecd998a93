/*
 * Each enabling starts the countdown afresh; the label is rewritten after every step, and the
 * routine ends by itself at zero with "0" still on display.
 */
#include "session/CountDownTimer.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Text.h"

namespace Korvane {

CountDownTimer::CountDownTimer() { name = "CountDownTimer"; }

void CountDownTimer::Awake() {
    if (!label) label = GetComponent<engine::Text>();
}

void CountDownTimer::OnEnable() {
    current = kStart;
    Show();
    // Hiding the object stops the routine with it.
    StartCoroutine(Count());
}

engine::Routine CountDownTimer::Count() {
    while (current > 0) {
        // The wait comes first, so the starting number stays up for a full second.
        co_await engine::Seconds(1.f);
        --current;
        Show();
    }
}

void CountDownTimer::Show() {
    if (engine::Text* t = label.get()) t->text = std::to_string(current);
}

}  // namespace Korvane
