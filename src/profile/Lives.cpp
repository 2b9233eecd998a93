/*
 * Regenerates lives from one stored time, life_time, which is when the next life is due; unset
 * means no wait is running. Refill turns elapsed time into lives and keeps that time current, and
 * Spend relies on it. The two SecondsTo methods only read, so they reflect the last Refill.
 */
#include "profile/Lives.h"

#include <algorithm>

namespace Korvane {

void Lives::Refill(UserProfile& profile, int limit, const TickTime& now) {
    int& lives = profile[itemId];
    if (lives >= limit) {
        profile.life_time = TickTime();
        return;
    }
    const TickTime utc = now.ToUniversalTime();
    if (!profile.life_time.IsSet()) {
        profile.life_time = utc.AddSeconds(secondsPerLife);
        return;
    }
    // The clock went back before the wait began: count one life's wait from now instead.
    if (TickTime::SecondsBetween(utc, profile.life_time) > secondsPerLife)
        profile.life_time = utc.AddSeconds(secondsPerLife);
    if (profile.life_time <= utc) {
        const double late = TickTime::SecondsBetween(profile.life_time, utc);
        // With 1800 seconds per life, limit 5, 1 life and 4000 seconds late, due is 1 + 2 = 3:
        // lives become 4 and life_time moves 5400 on, leaving 1400 to wait.
        const long long due = 1 + static_cast<long long>(late / secondsPerLife);
        const long long add = std::min<long long>(due, static_cast<long long>(limit) - lives);
        lives = static_cast<int>(lives + add);
        profile.life_time = profile.life_time.AddSeconds(static_cast<double>(add) * secondsPerLife);
    }
    if (lives >= limit) profile.life_time = TickTime();
}

bool Lives::Spend(UserProfile& profile, int limit, const TickTime& now) {
    // Credits overdue lives first, so that they can be spent at once.
    Refill(profile, limit, now);
    int& lives = profile[itemId];
    if (lives <= 0) return false;
    --lives;
    // Dropping below the limit from full has to start the wait, which this second call does.
    Refill(profile, limit, now);
    return true;
}

double Lives::SecondsToNext(const UserProfile& profile, const TickTime& now) {
    if (!profile.life_time.IsSet()) return 0.0;
    return std::max(0.0, TickTime::SecondsBetween(now, profile.life_time));
}

double Lives::SecondsToFull(const UserProfile& profile, int limit, const TickTime& now) {
    const int missing = limit - profile.Item(itemId);
    if (missing <= 0 || !profile.life_time.IsSet()) return 0.0;
    // Missing 3 lives with 100 seconds to the next and 1800 per life gives 100 + 2 * 1800 = 3700.
    return SecondsToNext(profile, now) + (missing - 1) * secondsPerLife;
}

}  // namespace Korvane
