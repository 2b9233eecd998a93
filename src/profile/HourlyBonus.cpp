/*
 * Runs a timed gift button: about once a second it compares the profile's stored time with the
 * clock and shows the gift as open or waiting. Refresh and Open both go by Available, so the look
 * and the click follow the same test. A claim hands the drawn reward to BonusTab, moves the stored
 * time ahead, schedules the notification and saves before the RewardBox page is shown.
 */
#include "profile/HourlyBonus.h"

#include "engine/Time.h"
#include "profile/BonusTab.h"
#include "profile/ProjectParameters.h"
#include "profile/RewardClock.h"
#include "profile/UserProfile.h"
#include "services/NotificationAssistant.h"
#include "session/CPanel.h"
#include "session/UIAssistant.h"

namespace Korvane {

void HourlyBonus::Awake() {
    if (engine::Button* b = button.get()) {
        engine::Ref<HourlyBonus> self(this);
        // The listener keeps a Ref instead of a bare this, and a click does nothing once that Ref
        // is empty.
        b->onClick.AddListener([self] {
            if (HourlyBonus* h = self.get()) h->Open();
        });
    }
}

void HourlyBonus::OnEnable() { Refresh(); }

void HourlyBonus::Update() {
    if (engine::Time::unscaledTime < nextRefresh) return;
    Refresh();
}

bool HourlyBonus::Available() const {
    const UserProfile* p = RewardClock::Profile();
    return p && RewardClock::Passed(p->hourly_reward);
}

void HourlyBonus::Refresh() {
    nextRefresh = engine::Time::unscaledTime + 1.0;
    const bool open = Available();
    if (engine::Button* b = button.get()) b->interactable = open;
    if (engine::Animation* a = anim.get()) a->Play(open ? "HourlyBonus" : "Idle");
    if (engine::GameObject* p = particle.get()) p->SetActive(open);
    if (engine::Text* t = txtTimer.get()) {
        t->gameObject->SetActive(!open);
        if (const UserProfile* p = RewardClock::Profile(); p && !open) t->text = RewardClock::Countdown(p->hourly_reward);
    }
}

bool HourlyBonus::Open() {
    UserProfile* p = RewardClock::Profile();
    const ProjectParameters* params = ProjectParameters::main;
    if (!p || !params || params->hourlyRewards.empty() || !Available() || CPanel::uiAnimation > 0) return false;
    const int index = p->GetRewardTarget("hourly");
    const PieceReward& r = params->hourlyRewards[static_cast<size_t>(index)];
    BonusTab::SetReward(r.id, r.count, RewardType::Free, 0);
    p->hourly_reward = TickTime::Now().AddHours(params->hourlyreward_hour);
    // Notify is given seconds: a wait of 2 hours is passed as 7200.
    RewardClock::Notify(static_cast<int>(NotiType::noti_hourly), params->hourlyreward_hour * 3600.0);
    RewardClock::Save();
    if (UIAssistant::main) UIAssistant::main->ShowPage("RewardBox");
    // The stored time has just moved, so this updates the button now instead of at the next poll.
    Refresh();
    return true;
}

}  // namespace Korvane
