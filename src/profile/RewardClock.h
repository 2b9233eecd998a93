#pragma once
// The shared rules of the timed rewards: when a stored time counts as passed, "tomorrow at 9 AM",
// a timer label's text, and the profile and notification calls every reward makes. Times follow
// the device clock (engine::Platform::now), so the desktop's --clock-offset moves them too.
#include <string>

#include "profile/TickTime.h"

namespace Korvane {

class UserProfile;

namespace RewardClock {

// The player's profile, or null before it is loaded.
UserProfile* Profile();
// A reward whose stored time lies before now may be claimed.
bool Passed(const TickTime& due, const TickTime& now = TickTime::Now());
// The local date after now's, at 09:00:00 local time.
TickTime TomorrowNineAm(const TickTime& now = TickTime::Now());
// A timer's text: "hh:mm:ss" of the time left, "00:00" once none is left. The hours are those of
// the day part (0 ... 23), as the reward timers show them; allDays adds the whole days to them.
std::string TimerText(double secondsLeft, bool allDays);
// The reward timer's text until due.
std::string Countdown(const TickTime& due, const TickTime& now = TickTime::Now());
// Schedules the notification of that type for seconds from now (nothing while notifications are
// off or there is no notification service).
void Notify(int notiType, double seconds);
// Adds to the inventory, refreshes the counters and saves the profile.
void Grant(const std::string& itemid, int amount);
void Save();

}  // namespace RewardClock
}  // namespace Korvane
