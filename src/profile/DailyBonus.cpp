/*
 * Looks at the profile's stored week_reward time about once a second and switches between a
 * playing animation and a countdown. A press only opens the calendar page, whether or not the
 * bundle is ready.
 */
#include "profile/DailyBonus.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "profile/RewardClock.h"
#include "profile/UserProfile.h"
#include "session/CPanel.h"
#include "session/UIAssistant.h"

namespace Korvane {

void DailyBonus::Awake() {
    if (engine::Button* b = button.get()) {
        // The callback holds a Ref, not this, and does nothing once the component is gone.
        engine::Ref<DailyBonus> self(this);
        b->onClick.AddListener([self] {
            if (DailyBonus* d = self.get()) d->Open();
        });
    }
}

void DailyBonus::OnEnable() { Refresh(); }

void DailyBonus::Update() {
    if (engine::Time::unscaledTime >= nextRefresh) Refresh();
}

bool DailyBonus::Available() const {
    const UserProfile* p = RewardClock::Profile();
    return p && RewardClock::Passed(p->week_reward);
}

void DailyBonus::Refresh() {
    // Setting the next time here means a Refresh from OnEnable also puts off the one in Update.
    nextRefresh = engine::Time::unscaledTime + 1.0;
    const bool open = Available();
    if (engine::Animation* a = anim.get()) {
        // Started only when not already playing, so the refresh each second does not restart it.
        if (open && !a->IsPlaying("basic"))
            a->Play("basic");
        else if (!open)
            a->Stop();
    }
    if (engine::Text* t = txtTimer.get()) {
        t->gameObject->SetActive(!open);
        if (const UserProfile* p = RewardClock::Profile(); p && !open) t->text = RewardClock::Countdown(p->week_reward);
    }
}

void DailyBonus::Open() {
    if (UIAssistant::main && CPanel::uiAnimation == 0) UIAssistant::main->ShowPage("WeekReward");
}

}  // namespace Korvane
