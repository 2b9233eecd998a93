#pragma once
// The "life" item: one is spent when a started level is lost or given up, and they come back one
// every 30 minutes up to the limit. The wait is counted from a stored moment (the profile's
// life_time, the next life's arrival) in UTC, so restarting the game, changing zone or setting the
// clock back gives nothing extra.
#include "profile/TickTime.h"
#include "profile/UserProfile.h"

namespace Korvane {

class Lives {
  public:
    static constexpr const char* itemId = "life";
    static constexpr double secondsPerLife = 30.0 * 60.0;

    // Adds the lives that have come back by now; starts the wait when lives are missing and
    // stops it when they are full. A clock set back never lengthens the wait beyond one life's.
    static void Refill(UserProfile& profile, int limit, const TickTime& now);
    // Takes one life when there is one (the wait for it starts if none runs). False without lives.
    static bool Spend(UserProfile& profile, int limit, const TickTime& now);
    // Seconds until the next life comes back (0 while full or due).
    static double SecondsToNext(const UserProfile& profile, const TickTime& now);
    // Seconds until the lives are full again (0 when they are).
    static double SecondsToFull(const UserProfile& profile, int limit, const TickTime& now);
};

}  // namespace Korvane
