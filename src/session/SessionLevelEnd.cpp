// The end of a level: the burst of the remaining moves, the win record with the profile's
// progress, the lose page, and the offers that rescue a level out of moves.
#include <climits>
#include <cmath>

#include "board/Chip.h"
#include "board/FieldAssistant.h"
#include "board/Level.h"
#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "board/Utils.h"
#include "engine/Application.h"
#include "engine/Clipboard.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "pieces/IBomb.h"
#include "pieces/Jam.h"
#include "profile/AchievementsAssistant.h"
#include "profile/ProfileAssistant.h"
#include "profile/ProjectParameters.h"
#include "profile/StoreAssistant.h"
#include "services/AdsAssistantS.h"
#include "session/CPanel.h"
#include "session/SessionAssistant.h"
#include "session/SessionHooks.h"
#include "session/SessionSupport.h"
#include "session/ShareConfirmation.h"
#include "session/UIAssistant.h"

namespace Korvane {

using namespace SessionSupport;

namespace {
constexpr float kSecondsPerBomb = 3.f;  // one line bomb per started 3 seconds left

constexpr int kVideoMoves = 3;
constexpr float kExtraSeconds = 15.f;

int LevelLimit() { return LevelProfile::main ? LevelProfile::main->limit : 0; }
int LevelNumber() { return LevelProfile::main ? LevelProfile::main->level : 0; }
UserProfile* Profile() {
    return ProfileAssistant::main ? ProfileAssistant::main->local_profile.get() : nullptr;
}

void RegisterAchievement(AchievementType type) {
    if (AchievementsAssistant::main) AchievementsAssistant::main->RegisterEvent(type, 1, false);
}

// The store sells the moves: enough coins, or its coin store opens and nothing is bought. Without a
// store in the scene the same rule is applied here.
bool CanPay(int price) {
    if (StoreAssistant* store = StoreAssistant::main) return store->CanPurchase(price);
    const UserProfile* p = Profile();
    if (p && p->Item("coins") >= price) return true;
    if (UIAssistant::main) UIAssistant::main->StackPage("StoreCoin", true);
    return false;
}

// Takes the coins (the store also keeps the profile and sounds the sale).
void Pay(UserProfile& p, int price) {
    if (StoreAssistant* store = StoreAssistant::main) {
        store->Purchase(price, std::string(), {});
        return;
    }
    p["coins"] -= price;
    ProfileAssistant::RefreshItemCounters();
}
}  // namespace

engine::Routine SessionAssistant::BurnLastMovesToPowerups() {
    remainMoves = movesCount;
    int bombs = 0;
    if (sessionLimitation == Limitation::Time) {
        bombs = static_cast<int>(std::ceil(timeLeft / kSecondsPerBomb));
        // What is left of the clock counts as its bombs: a skipped burst pays for those, not for
        // the level's whole limit (which movesCount still holds on a timed level).
        remainMoves = bombs;
    } else {
        bombs = movesCount;
        isBurstTime = true;
    }

    co_await CollapseAllPowerups();

    std::vector<engine::Ref<Chip>> placed;
    for (int i = 0; i < bombs; ++i) {
        movesCount -= 1;
        timeLeft = std::max(0.f, timeLeft - kSecondsPerBomb);
        const char* kind = engine::Random::Range(0, 2) == 1 ? "VLineBomb" : "HLineBomb";
        Chip* bomb = FieldAssistant::main ? FieldAssistant::main->AddPowerup(kind) : nullptr;
        if (bomb) {
            placed.emplace_back(bomb);
            bomb->SetScore(10.f);
        }
        co_await engine::Seconds(0.1);
    }

    for (auto& bomb : placed) {
        if (!bomb || bomb->destroying) continue;
        ++eventCount;
        bomb->jamType = Jam::GetType(bomb->slot.get());
        bomb->DestroyChip();
        co_await engine::Seconds(0.3);
    }

    co_await Utils::WaitFor([this] { return CanIWait(); }, 0.3f);
    co_await CollapseAllPowerups();
    isBurstTime = false;
}

engine::Routine SessionAssistant::CollapseAllPowerups() {
    co_await Utils::WaitFor([this] { return CanIWait(); }, 0.1f);
    while (true) {
        const std::vector<Chip*> found = FindPowerups();
        if (found.empty()) {
            co_await Utils::WaitFor([this] { return CanIWait(); }, 0.15f);
            co_return;
        }
        std::vector<engine::Ref<Chip>> waiting;
        for (Chip* c : found)
            if (!c->destroying) waiting.emplace_back(c);
        if (!waiting.empty()) {
            ++eventCount;
            for (auto& c : waiting) {
                if (!c) continue;
                c->jamType = Jam::GetType(c->slot.get());
                c->DestroyChip();
                // A piece that refused (born in this event) gets a moment before the next one.
                if (c && !c->destroying) co_await engine::Seconds(1);
            }
        }
        co_await Utils::WaitFor([this] { return CanIWait(); }, 0.16f);
    }
}

std::vector<Chip*> SessionAssistant::FindPowerups() const {
    std::vector<Chip*> out;
    // Every special piece under the board, also those that have left their cell.
    if (engine::GameObject* folder = Slot::folder.get()) {
        for (IBomb* bomb : folder->GetComponentsInChildren<IBomb>(false))
            if (Chip* c = bomb->GetComponent<Chip>()) out.push_back(c);
        return out;
    }
    for (const auto& [coord, slot] : Slot::all) {
        Chip* c = slot ? slot->chip.get() : nullptr;
        if (c && dynamic_cast<IBomb*>(c->GetLogic())) out.push_back(c);
    }
    return out;
}

void SessionAssistant::CompleteWin(bool bUserSkip) {
    StopAllCoroutines();
    if (bUserSkip) {
        const double factor = ProjectParameters::main ? ProjectParameters::main->score_remain_moves : 1.1;
        score += static_cast<int>(std::nearbyint(factor * (remainMoves * 100.0 * 10.0)));
    }
    RemoveField();
    if (ProfileAssistant::main) ProfileAssistant::main->LevelWon(LevelNumber());
    StartCoroutine(sessionLimitation == Limitation::Time ? YouWinTime() : YouWinMoves());
}

engine::Routine SessionAssistant::YouWinMoves() {
    Shot("YouWin");
    Shot("YouWinFire");
    isPlaying = false;
    const int level = LevelNumber();
    if (UserProfile* p = Profile()) {
        if (p->current_level == level) p->current_level += 1;
        RegisterAchievement(AchievementType::game_win);
        if (p->GetScore(level) < score) p->SetScore(level, score, false);
        p->AddMovesPoint(remainMoves);
        // Kept at once: the result page may be a while coming, and the game may be closed meanwhile.
        ProfileAssistant::main->SaveUserInventory();
    }
    co_await engine::Until([] { return CPanel::uiAnimation == 0; });
    ShowPage("YouWin");
    LogEvent(LevelEventName("i_scene_win_"), SessionHooks::CurrentLevelString(), "get", 0, LevelLimit(),
             remainMoves);
}

engine::Routine SessionAssistant::YouWinTime() {
    Shot("YouWin");
    Shot("YouWinVoice");
    Shot("YouWinFire");
    isPlaying = false;
    const int level = LevelNumber();
    if (UserProfile* p = Profile()) {
        RegisterAchievement(AchievementType::game_win);
        if (level == Level::tournamentLevel) {
            p->SetScore(level, score, true);
        } else {
            // A timed level of the map is progress like a move level: the next one opens and a
            // weaker replay keeps the best score.
            if (p->current_level == level) p->current_level += 1;
            if (p->GetScore(level) < score) p->SetScore(level, score, false);
        }
        ProfileAssistant::main->SaveUserInventory();
    }
    co_await engine::Until([] { return CPanel::uiAnimation == 0; });
    ShowPage("YouWin");
}

void SessionAssistant::ShowLosePopup() {
    Shot("YouLose");
    Shot("YouLoseVoice");
    isPlaying = false;
    // Before the page: showing it saves the profile with the life taken.
    if (ProfileAssistant::main) ProfileAssistant::main->LevelLost(LevelNumber());
    ShowPage("YouLose");
    LogEvent(LevelEventName("i_scene_lose_"), SessionHooks::CurrentLevelString(), "get", 0, LevelLimit(), 0);
}

// ---------------------------------------------------------------------------------------------
// Rescuing a level out of moves

void SessionAssistant::AddExtraMoves(int baseSeed) {
    if (!isPlaying || CPanel::uiAnimation > 0) return;
    if (baseSeed <= 0) {
        // A button that would give coins away for nothing is a scene fault.
        engine::Log::Warning("session: extra moves offered for {} coins; ignored", baseSeed);
        return;
    }
    const long long price = static_cast<long long>(baseSeed) * extraMoveCount;
    if (price > INT_MAX) {
        engine::Log::Warning("session: extra moves offered for {} coins; ignored", price);
        return;
    }
    UserProfile* p = Profile();
    if (!p || !CanPay(static_cast<int>(price))) return;
    Pay(*p, static_cast<int>(price));
    movesCount += baseSeed / 100;
    Continue();
    LogEvent("c_item_use", CurrentPageLower(), SessionHooks::CurrentLevelString(), "coins", price);
}

void SessionAssistant::AddExtraVideoMoves() {
    if (!isPlaying || CPanel::uiAnimation > 0) return;
    StartCoroutine(ExtraVideoMovesRoutine());
}

engine::Routine SessionAssistant::ExtraVideoMovesRoutine() {
    if (UIAssistant::main) UIAssistant::main->SetPanelVisible("LoadingSimple", true);
    bool rewarded = false;
    if (SessionHooks::showRewardVideo) {
        engine::Coroutine video =
            SessionHooks::showRewardVideo(static_cast<int>(AdsAssistantS::Placement::Extra_Moves));
        co_await video;
        rewarded = SessionHooks::rewardVideoRewarded && SessionHooks::rewardVideoRewarded();
    }
    if (UIAssistant::main) UIAssistant::main->SetPanelVisible("LoadingSimple", false);
    if (!rewarded) co_return;
    extraVideoDone = true;
    movesCount += kVideoMoves;
    Continue();
    LogEvent("c_ad_reward", CurrentPageLower(), SessionHooks::CurrentLevelString(), "moves", kVideoMoves);
}

void SessionAssistant::AddExtraTime() {
    UserProfile* p = Profile();
    if (!isPlaying || !p || p->Item("time") <= 0) return;
    (*p)["time"] -= 1;
    ProfileAssistant::RefreshItemCounters();
    timeLeft += kExtraSeconds;
    Continue();
}

// ---------------------------------------------------------------------------------------------
// Sharing

void SessionAssistant::ShareNextLevel() {
    if (CPanel::uiAnimation > 0) return;
    StartCoroutine(ShareRoutine());
}

engine::Routine SessionAssistant::ShareRoutine() {
    co_await engine::EndOfFrame();
    const std::string link = "market://details?id=" + engine::Application::identifier();
    const std::string subject = engine::Application::productName() + ": come and play!";
    if (SessionHooks::share) {
        if (!SessionHooks::share(subject, link)) co_return;
    } else if (engine::Clipboard::SetText(link)) {
        // The desktop has no sharing of its own: the link goes to the clipboard, and a note says so.
        ShareConfirmation::Notify();
    } else {
        engine::Log::Info("session: sharing is not available here");
        co_return;
    }
    RegisterAchievement(AchievementType::facebook_share);
    LogEvent("c_scene_win", SessionHooks::CurrentLevelString(), "share");
}

}  // namespace Korvane
