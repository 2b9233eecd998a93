/*
 * Turns stored times into claim checks and label text, and routes profile changes through
 * ProfileAssistant::main; while that is null, Grant and Save do nothing.
 */
#include "profile/RewardClock.h"

#include <fmt/format.h>

#include <cmath>

#include "profile/ProfileAssistant.h"
#include "services/NotificationAssistant.h"

namespace Korvane::RewardClock {

UserProfile* Profile() {
    return ProfileAssistant::main && ProfileAssistant::main->local_profile
               ? ProfileAssistant::main->local_profile.get()
               : nullptr;
}

bool Passed(const TickTime& due, const TickTime& now) { return due < now; }

// Steps the calendar date rather than adding 24 hours: 23:50 on the 3rd gives 9:00 on the 4th, but
// 00:10 on the 4th gives 9:00 on the 5th.
TickTime TomorrowNineAm(const TickTime& now) {
    DateTime next = now.ToLocalTime().Civil().Date().AddDays(1);
    next.hour = 9;
    return TickTime::FromLocal(next);
}

std::string TimerText(double secondsLeft, bool allDays) {
    if (!(secondsLeft > 0)) return "00:00";
    const long long s = static_cast<long long>(std::ceil(secondsLeft));
    // Rounding up keeps 0.2 seconds showing as 00:00:01. For 90000 seconds the hours read 01, or
    // 25 with allDays.
    const long long hours = allDays ? s / 3600 : (s / 3600) % 24;
    return fmt::format("{:02}:{:02}:{:02}", hours, (s / 60) % 60, s % 60);
}

std::string Countdown(const TickTime& due, const TickTime& now) {
    return TimerText(TickTime::SecondsBetween(now, due), false);
}

void Notify(int notiType, double seconds) {
    if (NotificationAssistant* n = NotificationAssistant::main)
        n->SendNotification(static_cast<NotiType>(notiType), seconds);
}

void Grant(const std::string& itemid, int amount) {
    UserProfile* p = Profile();
    if (!p || itemid.empty()) return;
    (*p)[itemid] += amount;
    ProfileAssistant::RefreshItemCounters();
    Save();
}

void Save() {
    if (ProfileAssistant::main) ProfileAssistant::main->SaveUserInventory();
}

}  // namespace Korvane::RewardClock
