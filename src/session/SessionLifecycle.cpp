// Starting a level's routines, the limits, the watchdog, the idle animation, the base loop that
// decides the end, and leaving, restarting or advancing levels.
#include <algorithm>

#include "board/Chip.h"
#include "board/ContentAssistant.h"
#include "board/Level.h"
#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "board/Utils.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "profile/ProjectParameters.h"
#include "session/CPanel.h"
#include "session/SessionAssistant.h"
#include "session/SessionHooks.h"
#include "session/SessionSupport.h"

namespace Korvane {

using namespace SessionSupport;

namespace {
constexpr double kFreezeLimit = 4.0;  // seconds of game time a busy board may stand still

bool NoPanelAnimates() { return CPanel::uiAnimation == 0; }

int LevelLimit() { return LevelProfile::main ? LevelProfile::main->limit : 0; }
}  // namespace

// Resets the shared flags, then starts one coroutine per concern. They cooperate only through
// members: the limit routines and the target routine raise their "is over" flags, and
// BaseSessionRoutine waits on those to end the level.
void SessionAssistant::StartSession(FieldTarget sessionType, Limitation limitationType) {
    // Whatever ran for the previous level goes first.
    StopAllCoroutines();
    // A swap stopped half-way would otherwise leave the flag set for the new level.
    swaping = false;
    isPlaying = true;
    sessionTarget = sessionType;
    sessionLimitation = limitationType;

    // A limitation of neither kind starts no limit routine, so the end of such a level then hangs
    // on targetRoutineIsOver.
    if (limitationType == Limitation::Time) {
        StartCoroutine(TimeLimitRoutine());
        StartCoroutine(FieldBombsRoutine());
    } else if (limitationType == Limitation::Moves) {
        StartCoroutine(MovesLimitRoutine());
    }
    StartCoroutine(TargetSessions(sessionType));
    StartCoroutine(AntifreezeRoutine());
    StartCoroutine(BaseSessionRoutine());
    StartCoroutine(RandomAnimation());
    StartCoroutine(ShowingHintRoutine());
    StartCoroutine(ShuffleRoutine());
    StartCoroutine(FindingSolutionsRoutine());
    StartCoroutine(IllnessRoutine());
    StartCoroutine(GlassRoutine());

    if (SessionHooks::showField) SessionHooks::showField();

    LogEvent(LevelEventName("i_scene_start_"), SessionHooks::CurrentLevelString(), "get", 0, LevelLimit(), 0);
}

// ---------------------------------------------------------------------------------------------
// Limits

engine::Routine SessionAssistant::MovesLimitRoutine() {
    // Sleeps while moves remain, then settles the board, checks the goals and offers more moves.
    // Buying moves returns to the count; declining falls through to the end.
    outOfLimit = false;
    while (true) {
        while (movesCount > 0) co_await engine::Seconds(1);

        // Let the last move's cascade play out completely before judging it.
        do {
            co_await Utils::WaitFor([this] { return CanIWait() && iteraction; }, 1.f);
        } while (AnyChipDestroying());
        // The destroying check comes after the wait above, so the board is asked once more before
        // the goals are read.
        co_await engine::Until([this] { return CanIWait(); });

        if (CheckReachedTheTarget()) break;
        ShowPage("NoMoreMoves");
        Shot("NoMoreMoves");
        // Continue() clears this flag. Moves must be added before that call, because movesCount is
        // read right after the loop and zero counts as declined.
        wait = true;
        while (wait) co_await engine::Seconds(0.5);
        // Moves bought: count on. Declined: the limit is used up.
        if (movesCount <= 0) break;
    }
    co_await Utils::WaitFor([this] { return CanIWait(); }, 1.f);
    // Also set when the goals were reached on the last move, so outOfLimit alone does not mean a
    // loss; BaseSessionRoutine checks the goals itself.
    outOfLimit = true;
    limitationRoutineIsOver = true;
}

engine::Routine SessionAssistant::TimeLimitRoutine() {
    outOfLimit = false;
    while (CurrentPage() != "Field") co_await engine::NextFrame();

    // Each pass takes a second off first and then sleeps it: from 1 the clock goes to 0, the
    // second passes, the board settles and the loop ends.
    while (timeLeft > 0.f && !targetRoutineIsOver) {
        // The clock only runs on the board page at normal speed.
        if (engine::Time::timeScale == 1.f && CurrentPage() == "Field")
            timeLeft = std::max(0.f, timeLeft - 1.f);
        if (timeLeft <= 10.f) Shot("TimeWarrning");
        co_await engine::Seconds(1);
        // The loop condition is tested again after this wait, so time added while the last cascade
        // plays keeps the level going.
        if (timeLeft <= 0.f) {
            do {
                co_await Utils::WaitFor([this] { return CanIWait() && iteraction; }, 1.f);
            } while (AnyChipDestroying());
        }
    }
    co_await engine::Until([this] { return CanIWait(); });
    // When the target routine ended the loop with time left, outOfLimit stays false.
    if (timeLeft <= 0.f) outOfLimit = true;
    limitationRoutineIsOver = true;
}

engine::Routine SessionAssistant::FieldBombsRoutine() {
    while (true) {
        co_await engine::Seconds(1);
        // Read anew each second, so a changed setting applies to the running level; 50 stands in
        // when there are no parameters.
        const int bombsMax = ProjectParameters::main ? ProjectParameters::main->bombs_max : 50;
        if (bombsCount < static_cast<float>(bombsMax)) continue;
        co_await engine::Until([this] { return CanIWait(); });
        if (ContentAssistant::main)
            ContentAssistant::main->GetItem("FieldBombs");
        else
            engine::Log::Warning("session: no content store for the field bombs");
        // Wait again before the reset, so whatever is counted until the board settles is cleared
        // with the rest.
        co_await engine::Until([this] { return CanIWait(); });
        // The surplus is not carried over: 63 against a maximum of 50 still restarts at 0.
        // Resetting without a content store too keeps the warning from repeating every second.
        bombsCount = 0.f;
    }
}

// ---------------------------------------------------------------------------------------------
// Watchdog and idle animation

engine::Routine SessionAssistant::AntifreezeRoutine() {
    // Takes a snapshot when pieces become busy and watches it for kFreezeLimit seconds. A new
    // event, an emptied list or a different first piece counts as progress and starts a fresh
    // window, so a match after 3.9 s buys another full 4 s.
    while (true) {
        while (Chip::busyList.empty() || isOnAntifreeze) co_await engine::NextFrame();

        const double since = engine::Time::time;
        const int events = eventCount;
        const int firstId = Chip::busyList.front()->GetInstanceID();
        bool progressed = false;
        while (engine::Time::time - since < kFreezeLimit) {
            co_await engine::NextFrame();
            if (eventCount != events || Chip::busyList.empty() ||
                Chip::busyList.front()->GetInstanceID() != firstId) {
                progressed = true;
                break;
            }
        }
        // isOnAntifreeze is tested again because it may have been set during the window.
        if (progressed || isOnAntifreeze) continue;

        engine::Log::Info("session: board frozen for {} s; removing {} stuck pieces", kFreezeLimit,
                          Chip::busyList.size());
        // Work on a copy, as removing pieces can change busyList during the loop. The Refs tell
        // which objects still exist; the raw pointers cannot, so the Ref is tested before stuck[i]
        // is touched.
        const std::vector<Chip*> stuck = Chip::busyList;
        std::vector<engine::Ref<engine::GameObject>> objects;
        for (Chip* c : stuck) objects.emplace_back(c->gameObject);
        for (size_t i = 0; i < stuck.size(); ++i) {
            if (!objects[i]) continue;  // went with an earlier one
            stuck[i]->ParentRemove();
            engine::DestroyImmediate(objects[i].get());
        }
        // A swap whose piece was just removed may never finish and clear this itself.
        swaping = false;
        // Entries left behind would point to destroyed pieces, and the next round calls
        // GetInstanceID on the first one.
        Chip::busyList.clear();
    }
}

engine::Routine SessionAssistant::RandomAnimation() {
    while (true) {
        co_await Utils::WaitFor([this] { return CanIWait(); }, 0.8f);
        // Nothing idles before the first event of the level, while pieces are busy, or off the
        // board page.
        if (eventCount <= 0 || !Chip::busyList.empty() || CurrentPage() != "Field") continue;
        Slot* slot = Utils::GetRandom(Slot::all).second;
        if (!slot) continue;
        Chip* chip = slot->chip.get();
        // One random cell is tried per round, so an empty one simply skips it. A hint already
        // playing is not interrupted.
        if (chip && !chip->IsPlaying(Chip::ani_hint)) chip->Play(Chip::ani_basic, false);
    }
}

// ---------------------------------------------------------------------------------------------
// The base loop: the only place that ends a level

bool SessionAssistant::LimitCanLose() const {
    // Only the tournament's clock ends in a win whatever the goals; a timed level of the map is
    // judged by its goals like a move level, or the player could never fail it.
    return sessionLimitation == Limitation::Moves ||
           (LevelProfile::main && LevelProfile::main->level != Level::tournamentLevel);
}

engine::Routine SessionAssistant::BaseSessionRoutine() {
    co_await engine::Until([this] { return limitationRoutineIsOver || targetRoutineIsOver; });

    // The goals decide, not which flag ended the wait. With LimitCanLose false, as on the
    // tournament's clock, unmet goals still take the win path below.
    if (!CheckReachedTheTarget() && LimitCanLose()) {
        // The target is a set of flags, so the duel bit is masked out rather than compared whole.
        if ((sessionTarget & FieldTarget::Duel) == FieldTarget::Duel)
            co_await Utils::WaitFor(NoPanelAnimates, 3.f);
        RemoveField();
        ShowLosePopup();
        co_return;
    }

    // The limit routines also wait for this flag at zero, so while it is clear, using up the last
    // moves below does not bring up the NoMoreMoves page.
    iteraction = false;
    if (SessionHooks::initCursor) SessionHooks::initCursor();
    co_await engine::Seconds(0.2);
    ShowPage("TargetIsReached");
    Shot("TargetIsReached");
    co_await Utils::WaitFor(NoPanelAnimates, 1.f);
    ShowPage("BurnLastMoves");
    // Awaited, so CompleteWin runs only after the leftover moves are spent and the board has
    // settled.
    co_await BurnLastMovesToPowerups();
    co_await Utils::WaitFor([this] { return CanIWait(); }, 0.5f);
    CompleteWin(false);
}

// ---------------------------------------------------------------------------------------------
// Leaving, restarting, advancing

namespace {
void LoadOrList(int level) {
    if (!Level::LoadLevel(level, true)) ShowPage("LevelList");
}
}  // namespace

void SessionAssistant::PlayReStart() {
    // Presses during a panel animation are dropped, not queued.
    if (CPanel::uiAnimation > 0) return;
    RemoveField();
    // Must precede the load: StartSession's routines for the old level would otherwise run on
    // while its board is gone.
    StopAllCoroutines();
    LogEvent("c_scene_setting_retry", SessionHooks::CurrentLevelString(), "setting_retry");
    LoadOrList(LevelProfile::main ? LevelProfile::main->level : 0);
}

void SessionAssistant::RestartLevel() {
    if (CPanel::uiAnimation > 0) return;
    RemoveField();
    StopAllCoroutines();
    LogEvent("c_scene_lose", SessionHooks::CurrentLevelString(), "retry");
    LoadOrList(LevelProfile::main ? LevelProfile::main->level : 0);
}

void SessionAssistant::PlayNextLevel() {
    if (CPanel::uiAnimation > 0) return;
    PlayLevelRoutine((LevelProfile::main ? LevelProfile::main->level : 0) + 1);
}

namespace {
// The level is passed by value, so it lives in the coroutine across the wait for loading.
engine::Routine PlayLevel(int level) {
    // The next level may be the first of a stage not loaded yet.
    if (!Level::all.count(level) && SessionHooks::loadEpisodeOf) {
        engine::Coroutine loading = SessionHooks::loadEpisodeOf(level);
        co_await loading;
    }
    // Logged before loading, while the current level is still the one just won.
    LogEvent("c_scene_win", SessionHooks::CurrentLevelString(), "next");
    LoadOrList(level);
}

engine::Routine QuitRoutine(SessionAssistant* session) {
    co_await engine::Until(NoPanelAnimates);
    // From here MatchSolutions returns at once and the pause and settings pages stay shut.
    session->isPlaying = false;
    if (SessionHooks::initCursor) SessionHooks::initCursor();
    ShowPage("Loading");
    // Without an isSyncDone hook the sync counts as finished. The board is removed only after
    // this, behind the Loading page.
    co_await engine::Until(
        [] { return NoPanelAnimates() && (!SessionHooks::isSyncDone || SessionHooks::isSyncDone()); });
    RemoveField();
    if (SessionHooks::levelMapPopup) SessionHooks::levelMapPopup();
}
}  // namespace

void SessionAssistant::PlayLevelRoutine(int level) {
    // When the rating prompt takes over, nothing is stopped or loaded.
    if (SessionHooks::showRateIt && SessionHooks::showRateIt()) return;
    // Stop first, start second: the other way round would cancel PlayLevel as well. Quit keeps the
    // same order.
    StopAllCoroutines();
    StartCoroutine(PlayLevel(level));
}

void SessionAssistant::Quit() {
    StopAllCoroutines();
    LogEvent("c_button", CurrentPageLower(), SessionHooks::CurrentLevelString(), "quit");
    StartCoroutine(QuitRoutine(this));
}

namespace {
bool TutorialRunning() { return SessionHooks::tutorialRunning && SessionHooks::tutorialRunning(); }
}  // namespace

void SessionAssistant::ShowSettingPopup() {
    if (iteraction && isPlaying && !TutorialRunning() && CurrentPage() == "Field" &&
        !PanelVisible("LoadingSimple"))
        ShowPage("Settings");
}

void SessionAssistant::Continue() {
    wait = false;
    ShowPage("Field");
}

// The argument is ignored, so pausing and resuming run the same check; the page test keeps an
// already open page from being replaced.
void SessionAssistant::OnApplicationPause(bool /*pauseStatus*/) {
    const std::string page = CurrentPage();
    if (isPlaying && !TutorialRunning() && (page == "Field" || page == "BurnLastMoves") &&
        !PanelVisible("LoadingSimple"))
        ShowPage("Pause");
}

}  // namespace Korvane
