/*
 * Shows its content while a rewarded video is available, and pays coins when one has been watched
 * to its reward. Availability arrives through a listener that lives from Awake to OnDestroy; the
 * running and regenBlock flags keep one visit to one video at a time and one payment.
 */
#include "profile/FreeCoins.h"

#include "pieces/CoinBubble.h"
#include "profile/RewardClock.h"
#include "services/TrackingAssistant.h"
#include "session/SessionHooks.h"
#include "session/UIAssistant.h"

namespace Korvane {

void FreeCoins::Awake() {
    engine::Ref<FreeCoins> self(this);
    listener = AdsAssistantS::onVideoAvailabilityChanged.AddListener([self](bool available) {
        if (FreeCoins* f = self.get()) f->Show(available);
    });
}

void FreeCoins::OnDestroy() { AdsAssistantS::onVideoAvailabilityChanged.RemoveListener(listener); }

void FreeCoins::OnEnable() {
    regenBlock = false;
    running = false;
    Show(AdsAssistantS::main && AdsAssistantS::main->RewardedVideoAvailability());
}

void FreeCoins::Show(bool available) {
    // regenBlock wins over availability, so a video that loads after the payment does not bring
    // the offer back.
    if (engine::GameObject* c = content.get()) c->SetActive(available && !regenBlock);
}

void FreeCoins::Claim(int coins) {
    if (running || regenBlock || coins <= 0 || !AdsAssistantS::main) return;
    StartCoroutine(ClaimRoutine(coins));
}

engine::Routine FreeCoins::ClaimRoutine(int coins) {
    running = true;
    if (UIAssistant::main) UIAssistant::main->SetPanelVisible("LoadingSimple", true, true);
    engine::Coroutine video = AdsAssistantS::main->ShowRewardVideo(placement);
    co_await video;
    // The assistant is looked up again, as it may have gone during the wait.
    if (AdsAssistantS::main && AdsAssistantS::main->rewardStatus == AdsAssistantS::RewardStatus::REWARED) {
        // The bubbles are only the show; the Grant below adds the coins.
        CoinBubble::Bubbling(transform()->position(), coins, target.get());
        RewardClock::Grant("coins", coins);
        const std::string page = UIAssistant::main ? UIAssistant::main->CurrentPageLower() : std::string();
        TrackingAssistant::LogEvent("c_ad_reward", page, SessionHooks::CurrentLevelString(), "coins", coins);
        regenBlock = true;
        if (engine::GameObject* c = content.get()) c->SetActive(false);
    }
    if (UIAssistant::main) UIAssistant::main->SetPanelVisible("LoadingSimple", false, true);
    // Reached with or without payment. After an unpaid video regenBlock is still false, so the
    // offer can be tried again.
    running = false;
}

}  // namespace Korvane
