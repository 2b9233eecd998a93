/*
 * Each refresh first has the profile's owner add the lives that are due, then reads the count and
 * the wait from that same profile, so the two labels agree.
 */
#include "profile/LivesIndicator.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/Time.h"
#include "profile/Lives.h"
#include "profile/ProfileAssistant.h"
#include "services/LocalizationAssistant.h"

namespace Korvane {

void LivesIndicator::OnEnable() { Refresh(); }

void LivesIndicator::Update() {
    if (engine::Time::unscaledTime < nextRefresh) return;
    Refresh();
}

void LivesIndicator::Refresh() {
    // Set before the early return below, so without a profile the retry also waits a second.
    nextRefresh = engine::Time::unscaledTime + 1.0;
    ProfileAssistant* owner = ProfileAssistant::main;
    if (!owner || !owner->local_profile) {
        if (txtLives) txtLives->text = "0";
        if (txtTime) txtTime->text.clear();
        return;
    }
    owner->RefreshLives();
    const UserProfile& p = *owner->local_profile;
    if (txtLives) txtLives->text = std::to_string(p.Item(Lives::itemId));
    if (!txtTime) return;
    if (!p.life_time.IsSet())
        txtTime->text = LocalizationAssistant::Get(fullText);
    else
        txtTime->text = Countdown(Lives::SecondsToNext(p, TickTime::UtcNow()));
}

std::string LivesIndicator::Countdown(double seconds) {
    // Rounded up, so 0.2 seconds left still reads 00:01. 3725 seconds gives 62:05.
    const long long s = seconds > 0.0 ? static_cast<long long>(std::ceil(seconds)) : 0;
    return fmt::format("{:02}:{:02}", s / 60, s % 60);
}

}  // namespace Korvane
