/*
 * Keeps one pending reward in a static that SetReward fills before the screen opens. Refresh shows
 * it, and both claim buttons end in Claim, the double one after a video. Claim pays, logs, counts
 * the achievement and then chooses the next page.
 */
#include "profile/BonusTab.h"

#include <algorithm>

#include "engine/World.h"
#include "pieces/CoinBubble.h"
#include "profile/AchievementsAssistant.h"
#include "profile/Bonus.h"
#include "profile/RewardClock.h"
#include "profile/StageList.h"
#include "profile/UserProfile.h"
#include "services/AdsAssistantS.h"
#include "services/AudioAssistant.h"
#include "services/TrackingAssistant.h"
#include "session/CPanel.h"
#include "session/SessionHooks.h"
#include "session/UIAssistant.h"

namespace Korvane {

MapReward BonusTab::currentReward;

namespace {
const engine::ResetHook clearPending([] { BonusTab::currentReward = MapReward{}; });
}

void BonusTab::SetReward(const std::string& id, int count, RewardType type, int level) {
    currentReward.itemid = id;
    currentReward.count = count;
    currentReward.type = type;
    currentReward.level = level;
}

// Each opening allows one new claim, so both flags start again here.
void BonusTab::OnEnable() {
    claimed = false;
    videoRunning = false;
    Refresh();
}

void BonusTab::Refresh() {
    if (engine::Text* t = count.get()) {
        t->text = "x " + std::to_string(currentReward.count);
        t->gameObject->SetActive(currentReward.count > 0);
    }
    if (engine::GameObject* list = items.get())
        for (engine::Transform* c : list->transform->children())
            c->gameObject->SetActive(c->gameObject->name == currentReward.itemid);
}

void BonusTab::ClaimJust() { Claim(1); }

void BonusTab::ClaimDouble() {
    // While a video runs, further presses start no second one.
    if (claimed || videoRunning || !AdsAssistantS::main) return;
    StartCoroutine(ClaimDoubleRoutine());
}

engine::Routine BonusTab::ClaimDoubleRoutine() {
    videoRunning = true;
    if (UIAssistant::main) UIAssistant::main->SetPanelVisible("LoadingSimple", true, true);
    engine::Coroutine video = AdsAssistantS::main->ShowRewardVideo(AdsAssistantS::Placement::Double_Reward);
    co_await video;
    if (UIAssistant::main) UIAssistant::main->SetPanelVisible("LoadingSimple", false, true);
    // Cleared whatever the result, so after an unpaid video the player can try again.
    videoRunning = false;
    // A video closed early or not shown pays nothing; the screen stays for another choice.
    if (AdsAssistantS::main && AdsAssistantS::main->rewardStatus == AdsAssistantS::RewardStatus::REWARED)
        Claim(2);
}

void BonusTab::Claim(int multiplier) {
    UserProfile* profile = RewardClock::Profile();
    // A page still moving in or out takes no claim (the way out would be refused).
    if (claimed || !profile || CPanel::uiAnimation > 0) return;
    // Set before anything is paid, so a second press, or a video ending after a plain claim, pays
    // nothing more.
    claimed = true;
    // A copy, so the whole claim works on one reward even if SetReward is called meanwhile.
    const MapReward r = currentReward;
    // A negative count pays nothing; a count of 25 claimed double gives 50.
    const int amount = multiplier * std::max(0, r.count);
    if (r.itemid == "coins")
        CoinBubble::Bubbling(transform()->position(), amount);
    else
        AudioAssistant::Shot("RainbowHeartCreate");
    if (r.type == RewardType::Level) {
        // A chest pays once: it stays off the map in later runs too.
        auto& claimedChests = profile->got_rewards[claimedChestsKey];
        // The list holds each level once, however often it is claimed.
        if (std::find(claimedChests.begin(), claimedChests.end(), r.level) == claimedChests.end())
            claimedChests.push_back(r.level);
    }
    RewardClock::Grant(r.itemid, amount);
    UIAssistant* ui = UIAssistant::main;
    // Read before the page changes below, so the log names the screen the claim was made on.
    const std::string page = ui ? ui->CurrentPageLower() : std::string();
    TrackingAssistant::LogEvent(multiplier == 1 ? "c_item_get" : "c_ad_reward", page,
                                SessionHooks::CurrentLevelString(), r.itemid, amount);
    if (AchievementsAssistant* a = AchievementsAssistant::main) {
        // Daily rewards count as a spin, Free and Level ones as a gift box; other types count for
        // neither.
        if (r.type == RewardType::Daily)
            a->RegisterEvent(AchievementType::quest_spin, 1);
        else if (r.type == RewardType::Free || r.type == RewardType::Level)
            a->RegisterEvent(AchievementType::quest_giftbox, 1);
    }
    if (r.type == RewardType::Level) {
        if (StageList* map = StageList::main) {
            // Takes the claimed chest out of the loaded map's list as well, then redraws the rows
            // so it disappears at once.
            std::erase_if(map->bonuses, [&](const MapReward& b) { return b.level == r.level; });
            if (RecyclingListView* view = map->listView.get()) view->RefreshAll();
        }
        // A chest not opened from the map leads on into its level, and the return keeps the map
        // page from opening over it.
        if (ui && ui->GetPreviousPage() != "LevelList") {
            StageList::PlayLevel(r.level);
            return;
        }
    }
    if (ui) ui->ShowPage("LevelList");
}

}  // namespace Korvane
