/*
 * Compares the stored daily time with the clock about once a second and shows either a pressable
 * box or a countdown. Open draws the prize, hands it to BonusTab, moves the stored time on, plans
 * the notification and saves; the payment itself is left to the claim screen.
 */
#include "profile/DailyRewardBox.h"

#include "engine/Time.h"
#include "profile/BonusTab.h"
#include "profile/ProjectParameters.h"
#include "profile/RewardClock.h"
#include "profile/UserProfile.h"
#include "services/NotificationAssistant.h"
#include "session/CPanel.h"
#include "session/UIAssistant.h"

namespace Korvane {

void DailyRewardBox::Awake() {
    if (engine::Button* b = button.get()) {
        engine::Ref<DailyRewardBox> self(this);
        b->onClick.AddListener([self] {
            if (DailyRewardBox* box = self.get()) box->Open();
        });
    }
}

void DailyRewardBox::OnEnable() { Refresh(); }

void DailyRewardBox::Update() {
    if (engine::Time::unscaledTime >= nextRefresh) Refresh();
}

bool DailyRewardBox::Available() const {
    const UserProfile* p = RewardClock::Profile();
    return p && RewardClock::Passed(p->daily_raward);
}

void DailyRewardBox::Refresh() {
    nextRefresh = engine::Time::unscaledTime + 1.0;
    const bool open = Available();
    if (engine::Button* b = button.get()) b->interactable = open;
    if (engine::GameObject* g = ready.get()) g->SetActive(open);
    if (engine::Text* t = txtTimer.get()) {
        t->gameObject->SetActive(!open);
        if (const UserProfile* p = RewardClock::Profile(); p && !open)
            t->text = RewardClock::Countdown(p->daily_raward);
    }
}

bool DailyRewardBox::Open() {
    UserProfile* p = RewardClock::Profile();
    const ProjectParameters* params = ProjectParameters::main;
    // Each refusal, here and at the index check, comes before the pending reward or the stored
    // time is set.
    if (!p || !params || params->dailyRewards.empty() || !Available() || CPanel::uiAnimation > 0)
        return false;
    const int index = p->GetRewardTarget("daily");
    // The drawn index must fit the table: with 8 rewards, 0 to 7 pass.
    if (index < 0 || index >= static_cast<int>(params->dailyRewards.size())) return false;
    const PieceReward& r = params->dailyRewards[static_cast<size_t>(index)];
    BonusTab::SetReward(r.id, r.count, RewardType::Daily, 0);
    // One reading of the clock serves both the next opening and the notification delay, so the two
    // agree.
    const TickTime now = TickTime::Now();
    p->daily_raward = RewardClock::TomorrowNineAm(now);
    RewardClock::Notify(static_cast<int>(NotiType::noti_hourly),
                        TickTime::SecondsBetween(now, p->daily_raward));
    // Saved after the new time is set, so that the time is part of what is stored.
    RewardClock::Save();
    if (UIAssistant::main) UIAssistant::main->ShowPage("Reward");
    // Shuts the box and starts the countdown at once instead of at the next timed refresh.
    Refresh();
    return true;
}

}  // namespace Korvane
