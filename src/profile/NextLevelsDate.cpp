/*
 * Writes the days left until a shared date into a label, on enable only.
 */
#include "profile/NextLevelsDate.h"

#include "engine/World.h"

namespace Korvane {

TickTime NextLevelsDate::nextTimeLevels;

namespace {
engine::ResetHook resetNextLevels([] { NextLevelsDate::nextTimeLevels = TickTime(); });
}

std::string NextLevelsDate::Countdown(const TickTime& now) {
    // The unset date has passed long ago.
    if (!nextTimeLevels.IsSet()) return {};
    const int64_t left = nextTimeLevels.UtcTicks() - now.UtcTicks();
    if (left <= 0) return {};
    // The division drops the part day: 3 days 23 hours left gives D-3, and less than one day gives
    // D-0.
    return "D-" + std::to_string(left / TickTime::TicksPerDay);
}

void NextLevelsDate::OnEnable() {
    if (engine::Text* t = label.get()) t->text = Countdown(TickTime::UtcNow());
}

}  // namespace Korvane
