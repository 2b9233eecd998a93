/*
 * Holds the player's profile for the run and rules on lives. Awake loads it and plugs hooks into
 * tracking, ads, audio and level starts; StartNow then does the start work once. BeforeLevelStart
 * stakes a level by putting its number in playing_level. A win clears the stake; a loss, a quit
 * noticed by Update, another level start, or the next run after an unfinished one clears it and
 * charges a life. The stake must be cleared on every such path, or the same level would be charged
 * again.
 */
#include "profile/ProfileAssistant.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "board/Level.h"
#include "board/LevelProfile.h"
#include "engine/FileRead.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "profile/AchievementsAssistant.h"
#include "profile/KorvanePrefs.h"
#include "profile/Lives.h"
#include "profile/ProjectParameters.h"
#include "profile/UserProfileUtils.h"
#include "services/AdsAssistantS.h"
#include "services/AudioAssistant.h"
#include "services/SyncAssistant.h"
#include "services/TrackingAssistant.h"
#include "session/CPanel.h"
#include "session/SessionAssistant.h"
#include "session/SessionHooks.h"
#include "session/UIAssistant.h"

namespace Korvane {

ProfileAssistant* ProfileAssistant::main = nullptr;
engine::Event<> ProfileAssistant::onItemsChanged;
std::function<void(double)> ProfileAssistant::scheduleLifeFull;
engine::Event<const std::string&> ProfileAssistant::onPlayerNotice;

namespace {
const engine::ResetHook clearStatics([] {
    ProfileAssistant::onItemsChanged.RemoveAllListeners();
    ProfileAssistant::scheduleLifeFull = nullptr;
    ProfileAssistant::onPlayerNotice.RemoveAllListeners();
});

constexpr double kLivesCheckSeconds = 1.0;
}  // namespace

ProfileAssistant::ProfileAssistant() { main = this; }

ProfileAssistant::~ProfileAssistant() {
    // Only while it still points here, as a newer instance may have taken the place.
    if (main == this) main = nullptr;
}

void ProfileAssistant::RefreshItemCounters() { onItemsChanged.Invoke(); }

void ProfileAssistant::Awake() {
    main = this;
    local_profile = UserProfileUtils::ReadProfileFromDevice();
    if (!UserProfileUtils::UnreadableKeys().empty()) Notify(noticeUnreadable);
    if (AchievementsAssistant::main) AchievementsAssistant::main->Initialize();
    pageListener =
        UIAssistant::onShowPage.AddListener([this](const std::string& page) { TryToSaveProfile(page); });
    InstallSeams();
}

void ProfileAssistant::OnDestroy() {
    UIAssistant::onShowPage.RemoveListener(pageListener);
    // The game closing: what changed since the last page is kept too.
    SaveUserInventory();
    if (main == this) main = nullptr;
}

// The hooks that need the profile look up main on each call instead of holding this object, so
// they answer with a default when it is gone. Their defaults are an empty install date, level 1
// and "level_0001".
void ProfileAssistant::InstallSeams() {
    TrackingAssistant::installDate = [] {
        return main && main->local_profile ? main->local_profile->install_date : std::string();
    };
    AdsAssistantS::currentLevel = [] {
        return main && main->local_profile ? main->local_profile->current_level : 1;
    };
    SessionHooks::currentLevelString = [] {
        return main && main->local_profile ? main->local_profile->GetCurrentLevelString()
                                           : std::string("level_0001");
    };
    // The sound switches live in the preference store from now on; the audio read them before
    // the store was plugged in, so they are applied again.
    AudioAssistant::getBool = [](const std::string& key, bool fallback) {
        return KorvanePrefs::GetBool(key, fallback);
    };
    AudioAssistant::setBool = [](const std::string& key, bool value) { KorvanePrefs::SetBool(key, value); };
    if (AudioAssistant* audio = AudioAssistant::main) {
        // Both switches count as on when the store holds no value for them.
        audio->SetMusicOn(KorvanePrefs::GetBool("set_Music", true));
        audio->SetSfxOn(KorvanePrefs::GetBool("set_SFX", true));
    }
    // Every level start passes here first, whoever asks for it (the map, retry, next).
    auto start = Level::startLevelHook;
    // This wraps the hook found at this moment. A hook assigned later would replace the gate, and
    // levels would then start without the check for lives. When the gate refuses, the wrapped hook
    // is not called.
    Level::startLevelHook = [start] {
        const int level = LevelProfile::main ? LevelProfile::main->level : 0;
        if (main && !main->BeforeLevelStart(level)) return;
        if (start) start();
    };
}

bool ProfileAssistant::LoadSceneFile(const std::string& path) {
    std::string error;
    const auto text = engine::ReadFileCapped(path, engine::kMaxSceneFileBytes, error);
    if (!text) {
        engine::Log::Warning("profile: cannot read '{}' ({}); no starting inventory", path, error);
        return false;
    }
    const auto doc = engine::ParseJson(*text);
    const auto inv = doc.is_object() ? doc.find("firstStartInventory") : doc.end();
    // The type tests come first, so the iterator is compared and followed only when the text
    // really was an object.
    if (doc.is_discarded() || !doc.is_object() || inv == doc.end() || !inv->is_object()) {
        engine::Log::Warning("profile: '{}' has no starting inventory object", path);
        return false;
    }
    // Kept as text and parsed by InventoryRefresh, so the file has to be loaded before StartNow
    // runs for its amounts to be added in this run.
    firstStartInventory = inv->dump();
    return true;
}

void ProfileAssistant::ProfileStart() { StartCoroutine(ProfileStartRoutine()); }

// Waits until no page animation runs and, where there is a sync assistant, until its version check
// is done. The popup hook, when set, takes the place of showing the level list.
engine::Routine ProfileAssistant::ProfileStartRoutine() {
    co_await engine::Until([] {
        return CPanel::uiAnimation == 0 && (!SyncAssistant::main || SyncAssistant::main->isVersionCheckDone);
    });
    StartNow();
    if (SessionHooks::levelMapPopup) {
        SessionHooks::levelMapPopup();
    } else if (UIAssistant::main && UIAssistant::main->FindPage("LevelList")) {
        UIAssistant::main->ShowPage("LevelList");
    }
}

void ProfileAssistant::StartNow() {
    // Leaving started false without a profile lets a later call do the work.
    if (started || !local_profile) return;
    // Comes before the first-run step, so a new player's lives end at the limit whatever amount
    // the starting inventory names.
    InventoryRefresh();
    // The mark is kept in the preference store, so lives are filled to the limit on the first run
    // and not at each start.
    if (KorvanePrefs::GetInt("FirstPass", 0) != 1) {
        (*local_profile)[Lives::itemId] = LifeLimit();
        KorvanePrefs::SetInt("FirstPass", 1);
    }
    // The previous run ended inside a level: that counts as giving it up.
    if (local_profile->playing_level != 0 && drainLives) {
        // The level number is copied before the stake is cleared, since the notice page and the
        // log still need it.
        lifeLostFor = local_profile->playing_level;
        local_profile->playing_level = 0;
        ChargeLife();
        engine::Log::Warning("profile: level {} was left unfinished last time; that cost a life ({} left)",
                             lifeLostFor, local_profile->Item(Lives::itemId));
        StartCoroutine(LifeLostNoticeRoutine());
    }
    // Has to be set before RefreshLives, which does nothing until the profile is started.
    started = true;
    RefreshLives();
    // Saved at once so that the cleared stake reaches the device. If the run broke off before the
    // next save, the stored stake would cost a second life for the same level.
    SaveUserInventory();
    RefreshItemCounters();
}

engine::Routine ProfileAssistant::LifeLostNoticeRoutine() {
    // On the map, never over a level that plays: a run started straight into a level says it on
    // standard error at once and here when it reaches the map.
    co_await engine::Until([] {
        const UIAssistant* ui = UIAssistant::main;
        return CPanel::uiAnimation == 0 && ui && ui->CurrentPage == "LevelList";
    });
    // A scene without this page shows nothing; the loss has already been logged and charged.
    if (UIAssistant* ui = UIAssistant::main; ui && ui->FindPage(lifeLostPage)) ui->StackPage(lifeLostPage, true);
}

void ProfileAssistant::InventoryRefresh() {
    if (firstStartInventory.empty() || !local_profile) return;
    const auto doc = engine::ParseJson(firstStartInventory);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Warning("profile: the starting inventory is not a JSON object; nothing added");
        return;
    }
    for (const auto& [id, v] : doc.items()) {
        // The test is for the key, not the amount: an item the player has used up but still has an
        // entry for at 0 is not given again.
        if (id.empty() || local_profile->inventory.count(id)) continue;
        if (!v.is_number_integer()) {
            engine::Log::Warning("profile: starting amount of '{}' is not a whole number; skipped", id);
            continue;
        }
        // Amounts beyond the range of int are cut to its ends: 3000000000 is stored as 2147483647.
        local_profile->inventory[id] =
            static_cast<int>(std::clamp<int64_t>(v.get<int64_t>(), INT32_MIN, INT32_MAX));
    }
}

void ProfileAssistant::TryToSaveProfile(const std::string& /*page*/) { SaveUserInventory(); }

void ProfileAssistant::SaveUserInventory() {
    if (local_profile && !UserProfileUtils::WriteProfileOnDevice(*local_profile)) Notify(noticeCannotSave);
}

// The notices list is what blocks repeats, so a save that fails on page after page is told once.
// The text is stored before the event is raised; a listener that sets off the same notice again
// therefore does not loop, and a window that subscribes late can still find it in the list.
void ProfileAssistant::Notify(const std::string& text) {
    for (const std::string& n : notices)
        if (n == text) return;
    notices.push_back(text);
    engine::Log::Warning("profile: the player is told: {}", text);
    onPlayerNotice.Invoke(text);
}

// Wiping the preferences takes the FirstPass mark along, so StartNow in the next run fills the
// lives as for a new player.
void ProfileAssistant::ClearData() {
    local_profile = std::make_shared<UserProfile>();
    KorvanePrefs::DeleteAll();
    if (AchievementsAssistant::main) AchievementsAssistant::main->Initialize();
    SaveUserInventory();
    RefreshItemCounters();
}

// Replaces the profile in memory with the stored one, so changes not saved by then are dropped.
// Code that holds the old shared pointer goes on seeing the old object.
void ProfileAssistant::UnlockAllLevels() {
    local_profile = UserProfileUtils::ReadProfileFromDevice();
    if (AchievementsAssistant::main) AchievementsAssistant::main->Initialize();
    SaveUserInventory();
}

int ProfileAssistant::LifeLimit() const {
    return ProjectParameters::main ? ProjectParameters::main->lifes_limit : 5;
}

void ProfileAssistant::RefreshLives() {
    // Nothing comes back before the start work is done, as the first-run fill and the charge for
    // an unfinished level belong to it.
    if (!local_profile || !started) return;
    const int before = local_profile->Item(Lives::itemId);
    Lives::Refill(*local_profile, LifeLimit(), TickTime::UtcNow());
    // This runs about once a second, so the counters are told only when the count has changed.
    if (local_profile->Item(Lives::itemId) != before) RefreshItemCounters();
}

bool ProfileAssistant::CanStartLevel() {
    if (!drainLives) return true;
    // Does the start work if nothing has yet, since RefreshLives needs it; later calls return at
    // once.
    StartNow();
    RefreshLives();
    return local_profile && local_profile->Item(Lives::itemId) > 0;
}

void ProfileAssistant::OfferLives() {
    UIAssistant* ui = UIAssistant::main;
    if (!ui) return;
    const char* page = ui->FindPage(noLivesPage) ? noLivesPage : "StoreCoin";
    // Asking again while the page is already open does not stack it a second time.
    if (ui->CurrentPage != page) ui->StackPage(page, true);
}

// Returns true to let the level start. An older stake is charged before the lives are counted:
// with 1 life and level 7 staked, a retry brings the count to 0 and, if none is due back, is
// refused and the offer opens. Staking takes no life by itself; that happens when the level ends
// without a win.
bool ProfileAssistant::BeforeLevelStart(int level) {
    if (!local_profile) return true;
    // A run that goes straight into a level (--level-number, a script) starts the profile here.
    StartNow();
    if (!drainLives) return true;
    if (local_profile->playing_level != 0) {
        // Leaving a level for another (retry from the settings, say) gives it up.
        local_profile->playing_level = 0;
        ChargeLife();
    }
    if (!CanStartLevel()) {
        engine::Log::Info("profile: no lives left; level {} does not start", level);
        OfferLives();
        return false;
    }
    local_profile->playing_level = level;
    sawPlaying = false;
    // If a session is playing at this moment, it is the previous one. Update then has to see the
    // play stop once before it takes any play as the new level's.
    sawIdle = !(SessionAssistant::main && SessionAssistant::main->isPlaying);
    return true;
}

void ProfileAssistant::LevelWon(int /*level*/) {
    if (!local_profile) return;
    local_profile->playing_level = 0;
    sawPlaying = false;
}

void ProfileAssistant::LevelLost(int /*level*/) {
    if (!local_profile) return;
    // Cleared here so that Update does not see the same level as given up and charge it again.
    local_profile->playing_level = 0;
    sawPlaying = false;
    if (drainLives) ChargeLife();
}

// Callers clear playing_level first. The result of Spend is not used, so the lost game is recorded
// and SubMovesPoint is called even when there was no life to take.
void ProfileAssistant::ChargeLife() {
    if (!local_profile) return;
    Lives::Spend(*local_profile, LifeLimit(), TickTime::UtcNow());
    if (AchievementsAssistant::main)
        AchievementsAssistant::main->RegisterEvent(AchievementType::game_lose, 1, false);
    local_profile->SubMovesPoint(false);
    RefreshItemCounters();
    // Worked out after the life is taken, so the time handed over covers that life too.
    const double full = Lives::SecondsToFull(*local_profile, LifeLimit(), TickTime::UtcNow());
    if (full > 0.0 && scheduleLifeFull) scheduleLifeFull(full);
}

void ProfileAssistant::Update() {
    if (!local_profile) return;
    // A started level that stops playing without a result (quit to the map) was given up. A retry
    // stakes the new level while the last session still reads as playing, so the play counts from
    // the new session on; and only the way back to the map is leaving (a shuffle stops the play for
    // a moment too).
    if (local_profile->playing_level != 0) {
        const SessionAssistant* session = SessionAssistant::main;
        // Without a UI assistant there is no page to check, and any stop after play counts as
        // leaving.
        const UIAssistant* ui = UIAssistant::main;
        const bool playing = session && session->isPlaying;
        // On a retry the flags go like this: the old session stops and sets sawIdle, the new one
        // plays and sets sawPlaying, and the next stop on the loading page or the level list costs
        // the life.
        if (!playing) sawIdle = true;
        if (playing && sawIdle) {
            sawPlaying = true;
        } else if (sawPlaying && !playing &&
                   (!ui || ui->CurrentPage == "Loading" || ui->CurrentPage == "LevelList")) {
            local_profile->playing_level = 0;
            sawPlaying = false;
            ChargeLife();
        }
    }
    if (started && engine::Time::unscaledTime >= nextLivesCheck) {
        nextLivesCheck = engine::Time::unscaledTime + kLivesCheckSeconds;
        RefreshLives();
    }
}

}  // namespace Korvane
