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

TickTime TomorrowNineAm(const TickTime& now) {
    DateTime next = now.ToLocalTime().Civil().Date().AddDays(1);
    next.hour = 9;
    return TickTime::FromLocal(next);
}

std::string Countdown(const TickTime& due, const TickTime& now) {
    const double left = std::max(0.0, std::ceil(TickTime::SecondsBetween(now, due)));
    const long long s = static_cast<long long>(left);
    return fmt::format("{:02}:{:02}:{:02}", s / 3600, (s / 60) % 60, s % 60);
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
