// The session with the game's real pages and sounds: the pages the limits open, the clock of
// timed levels, the win and lose pages, leaving, settings and pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/Level.h"
#include "board/LevelProfile.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "profile/ProjectParameters.h"
#include "scene/PagesBuilder.h"
#include "scene/SoundsBuilder.h"
#include "services/AudioAssistant.h"
#include "services/TrackingAssistant.h"
#include "session/CPanel.h"
#include "session/SessionAssistant.h"
#include "session/SessionHooks.h"
#include "session/UIAssistant.h"
#include "support/FrameClock.h"

using namespace Korvane;

namespace {


// Builds a world with one Game object, the pages and the sounds, but no board. Tests change the
// profile first, then call Start, and afterwards drive the session by setting its counters by
// hand, as movesCount = 0 for a last move made.
class SessionPages : public ::testing::Test {
  protected:
    // The world comes first, since the objects and components are created in it. UIAssistant::main
    // is read only after the pages are built, and the profile is in LevelProfile::main before the
    // first frame runs.
    void SetUp() override {
        world = std::make_unique<engine::World>();
        auto* go = engine::GameObject::Create("Game");
        params = go->AddComponent<ProjectParameters>();
        go->AddComponent<TrackingAssistant>();
        scene::BuildPagesFromFile(scene::DefaultPagesPath());
        scene::BuildAudioFromFile(scene::DefaultSoundsPath());
        session = go->AddComponent<SessionAssistant>();
        ui = UIAssistant::main;
        profile = std::make_shared<LevelProfile>();
        profile->level = 1;
        profile->limit = 20;
        profile->target = FieldTarget::Score;
        // The stars stand at 100, 200 and 300 points. The score tests rely on these: 150 meets the
        // score goal, while an untouched score of 0 misses it.
        profile->firstStarScore = 100;
        profile->secondStarScore = 200;
        profile->thirdStarScore = 300;
        LevelProfile::main = profile;
        params->tournament_timeleft = 0;
        world->Step(kDt);
        Show("Loading");
    }
    void TearDown() override { world.reset(); }

    // Opens the page once no panel animates and lets its panels finish.
    void Show(const char* page) {
        // The result of the wait is not looked at: if a panel is still moving after five seconds
        // the page is asked for anyway, and the check at the end reports it. That check leaves
        // only this helper, not the test that called it.
        RunUntil([] { return CPanel::uiAnimation == 0; }, 5.0);
        ui->ShowPage(page);
        RunUntil([] { return CPanel::uiAnimation == 0; }, 5.0);
        ASSERT_EQ(ui->CurrentPage, page);
    }
    // Target and limitation are read from the profile here, so a test has to set them before the
    // call. Reset runs first to clear what an earlier session left, and the board page comes last
    // because a timed level's clock waits for it.
    void Start() {
        SessionAssistant::Reset();
        session->StartSession(profile->target, profile->limitation);
        Show("Field");
    }
    // Steps until pred holds or the time runs out; the game seconds it took, or -1.
    double RunUntil(const std::function<bool()>& pred, double seconds) {
        // Unscaled time keeps this loop finite on pages that stop the game's time, such as
        // Settings, and makes the seconds independent of a changed timeScale.
        const double start = engine::Time::unscaledTime;
        while (engine::Time::unscaledTime - start < seconds) {
            // The condition is tried before the first step, so one that already holds gives 0. A
            // test that asks for more than 0.0 therefore also demands that the condition did not
            // hold at the call.
            if (pred()) return engine::Time::unscaledTime - start;
            world->Step(kDt);
        }
        // One last look after the final step; -1 marks the timeout and fails both the greater-than
        // and the at-least checks of the callers.
        return pred() ? engine::Time::unscaledTime - start : -1.0;
    }
    void Run(double seconds) {
        const double start = engine::Time::unscaledTime;
        while (engine::Time::unscaledTime - start < seconds) world->Step(kDt);
    }
    static const TrackingAssistant::Event* FindEvent(const std::string& name) {
        for (const auto& e : TrackingAssistant::Recorded())
            if (e.name == name) return &e;
        return nullptr;
    }
    static int Played(const std::string& sound) {
        const auto& all = AudioAssistant::PlayedEffects();
        return static_cast<int>(std::count(all.begin(), all.end(), sound));
    }

    // The raw pointers below lead to components living in this world, so they are of no use once
    // TearDown has reset it.
    std::unique_ptr<engine::World> world;
    ProjectParameters* params = nullptr;
    UIAssistant* ui = nullptr;
    SessionAssistant* session = nullptr;
    std::shared_ptr<LevelProfile> profile;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Moves

TEST_F(SessionPages, MovesUsedUpOpenTheOfferAndADeclineLoses) {
    Start();
    Run(2.0);
    session->movesCount = 0;  // the last move was made
    // The lower bound matters as much as the page: the offer must leave the board more than a
    // second after the last move instead of covering it at once.
    ASSERT_GT(RunUntil([&] { return ui->CurrentPage == "NoMoreMoves"; }, 5.0), 1.0);
    EXPECT_TRUE(session->wait);
    EXPECT_EQ(Played("NoMoreMoves"), 1);
    // The offer has no timeout of its own; ten seconds without an answer change nothing.
    Run(10.0);
    EXPECT_EQ(ui->CurrentPage, "NoMoreMoves");

    // Clearing the flag while movesCount is still 0 is what makes this a decline.
    session->wait = false;  // declined
    ASSERT_GT(RunUntil([&] { return ui->CurrentPage == "YouLose"; }, 5.0), 0.0);
    EXPECT_FALSE(session->isPlaying);
    EXPECT_EQ(Played("YouLose"), 1);
    EXPECT_EQ(Played("YouLoseVoice"), 1);
    EXPECT_NE(FindEvent("i_scene_lose_0000"), nullptr);
}

TEST_F(SessionPages, BoughtMovesGoBackToTheBoardAndCountOn) {
    Start();
    session->movesCount = 0;
    ASSERT_GT(RunUntil([&] { return ui->CurrentPage == "NoMoreMoves"; }, 5.0), 0.0);
    RunUntil([] { return CPanel::uiAnimation == 0; }, 2.0);

    // The moves are added before Continue clears the wait. In the other order the session could
    // find itself with no moves and no wait, which is how a decline looks.
    session->movesCount += 5;
    session->Continue();
    EXPECT_FALSE(session->wait);
    EXPECT_EQ(ui->CurrentPage, "Field");
    // Eight seconds are longer than the five allowed for the offer to open, so a limit that still
    // counted as used up would have shown by now.
    Run(8.0);
    EXPECT_FALSE(session->limitationRoutineIsOver);
    EXPECT_TRUE(session->isPlaying);

    // The limit has to be watched again after the purchase, so a second run down to 0 opens the
    // offer once more.
    session->movesCount = 0;
    EXPECT_GT(RunUntil([&] { return ui->CurrentPage == "NoMoreMoves"; }, 5.0), 0.0);
    // Going on after a purchase belongs to the same session and must not log a second start.
    EXPECT_EQ(std::count_if(TrackingAssistant::Recorded().begin(), TrackingAssistant::Recorded().end(),
                            [](const auto& e) { return e.name.rfind("i_scene_start_", 0) == 0; }),
              1);
}

TEST_F(SessionPages, NoOfferWhenTheLastMoveReachedTheTargets) {
    Start();
    session->movesCount = 0;
    // 150 lies between the first star at 100, which is the goal, and the second at 200.
    session->score = 150;  // the last move's cascade scored enough
    std::vector<std::string> pages;
    // The listener is added after Start, so the Field page is not in the list, and the exact
    // comparison below proves that NoMoreMoves was not shown in between.
    UIAssistant::onShowPage.AddListener([&](const std::string& p) { pages.push_back(p); });
    ASSERT_GT(RunUntil([&] { return ui->CurrentPage == "YouWin"; }, 10.0), 0.0);
    EXPECT_EQ(pages, (std::vector<std::string>{"TargetIsReached", "BurnLastMoves", "YouWin"}));
    EXPECT_EQ(Played("TargetIsReached"), 1);
    EXPECT_EQ(Played("YouWin"), 1);
    EXPECT_EQ(Played("YouWinFire"), 1);
    EXPECT_EQ(Played("YouWinVoice"), 0);  // the timed level's win only
    EXPECT_FALSE(session->isPlaying);
    EXPECT_EQ(FindEvent("i_scene_lose_0000"), nullptr);
    EXPECT_NE(FindEvent("i_scene_win_0000"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Time

TEST_F(SessionPages, TheClockStandsOffTheBoardPageAndWhenSlowed) {
    profile->limitation = Limitation::Time;
    profile->limit = 30;
    Start();
    Run(5.0);
    const float afterFive = session->timeLeft;
    // 30 - 5 = 25, with a second of slack for where the clock's tick falls.
    EXPECT_NEAR(afterFive, 25.f, 1.01f);

    Show("Settings");  // also stops the game's time
    Run(5.0);
    EXPECT_FLOAT_EQ(session->timeLeft, afterFive);

    Show("Field");
    const float back = session->timeLeft;
    // A slowed game stops the clock rather than slowing it: at half speed the four seconds would
    // otherwise have cost about two.
    engine::Time::timeScale = 0.5f;
    Run(4.0);
    EXPECT_FLOAT_EQ(session->timeLeft, back);

    engine::Time::timeScale = 1.f;
    Run(3.0);
    EXPECT_LT(session->timeLeft, back);
}

TEST_F(SessionPages, TheLastTenSecondsWarnEverySecond) {
    profile->limitation = Limitation::Time;
    profile->limit = 14;
    profile->level = 0;
    Start();
    Run(2.0);
    // 14 - 2 leaves about 12 seconds, still above the ten where the warnings begin.
    EXPECT_GT(session->timeLeft, 10.f);
    EXPECT_EQ(Played("TimeWarrning"), 0);
    ASSERT_GT(RunUntil([&] { return session->limitationRoutineIsOver; }, 20.0), 0.0);
    EXPECT_EQ(Played("TimeWarrning"), 11);  // at 10, 9, ... 1 and 0 seconds left
    EXPECT_TRUE(session->outOfLimit);
}

TEST_F(SessionPages, TimeOutWinsEvenWithTheTargetsMissed) {
    profile->limitation = Limitation::Time;
    profile->limit = 4;
    profile->level = 0;
    Start();
    // The limit is 4 seconds, so an end before 3 would mean that the clock ran fast.
    ASSERT_GT(RunUntil([&] { return session->limitationRoutineIsOver; }, 10.0), 3.0);
    EXPECT_TRUE(session->outOfLimit);
    EXPECT_FLOAT_EQ(session->timeLeft, 0.f);
    // The score is still 0 against a goal of 100, yet the page that follows is the winning one.
    EXPECT_FALSE(session->CheckReachedTheTarget());
    ASSERT_GT(RunUntil([&] { return ui->CurrentPage == "YouWin"; }, 10.0), 0.0);
    EXPECT_FALSE(session->isPlaying);
    EXPECT_EQ(Played("YouWinVoice"), 1);
    EXPECT_EQ(FindEvent("i_scene_lose_0000"), nullptr);
    EXPECT_EQ(FindEvent("i_scene_win_0000"), nullptr);  // a timed level logs no win event
}

TEST_F(SessionPages, TheClockWaitsForTheBoardPage) {
    profile->limitation = Limitation::Time;
    profile->limit = 30;
    SessionAssistant::Reset();
    session->StartSession(profile->target, profile->limitation);
    // The session has started but the page is still Loading, so the full 30 seconds must be left.
    Run(3.0);
    EXPECT_FLOAT_EQ(session->timeLeft, 30.f);
    Show("Field");
    Run(2.5);
    EXPECT_LT(session->timeLeft, 30.f);
}

// ---------------------------------------------------------------------------------------------
// Leaving

TEST_F(SessionPages, AMissingLevelLeadsToTheList) {
    Start();
    session->PlayNextLevel();  // level 2 is nowhere
    Run(0.1);
    EXPECT_EQ(ui->CurrentPage, "LevelList");
}

TEST_F(SessionPages, QuitWaitsForTheSyncBeforeTheMap) {
    bool synced = false;
    int mapShown = 0;
    SessionHooks::isSyncDone = [&] { return synced; };
    SessionHooks::levelMapPopup = [&] { ++mapShown; };
    Start();
    // The button event is logged within the call, before any frame runs; the rest of leaving is
    // left to a routine.
    session->Quit();
    ASSERT_NE(FindEvent("c_button"), nullptr);
    EXPECT_EQ(FindEvent("c_button")->options, (std::vector<std::string>{"field", "level_0001", "quit"}));
    // Play ends and Loading shows without waiting for the sync; only the map is held back until
    // the hook answers true.
    Run(2.0);
    EXPECT_FALSE(session->isPlaying);
    EXPECT_EQ(ui->CurrentPage, "Loading");
    EXPECT_EQ(mapShown, 0);
    synced = true;
    Run(0.1);
    EXPECT_EQ(mapShown, 1);
    EXPECT_EQ(session->RunningRoutines(), 0);
}

TEST_F(SessionPages, SettingsAndPauseOnlyFromTheBoard) {
    Start();
    bool tutorial = true;
    // The hook reads the local by reference, so changing the variable below ends the tutorial
    // without setting the hook again.
    SessionHooks::tutorialRunning = [&] { return tutorial; };
    session->ShowSettingPopup();
    session->OnApplicationPause(true);
    EXPECT_EQ(ui->CurrentPage, "Field");

    tutorial = false;
    session->iteraction = false;
    session->ShowSettingPopup();
    EXPECT_EQ(ui->CurrentPage, "Field");
    session->OnApplicationPause(true);  // pausing does not ask for interaction
    EXPECT_EQ(ui->CurrentPage, "Pause");

    Show("Field");
    session->iteraction = true;
    session->ShowSettingPopup();
    EXPECT_EQ(ui->CurrentPage, "Settings");
    // The panels are let finish first, so that the refusal below is due to the page and not to a
    // running animation.
    RunUntil([] { return CPanel::uiAnimation == 0; }, 2.0);
    session->OnApplicationPause(true);  // not from the settings page
    EXPECT_EQ(ui->CurrentPage, "Settings");

    // The burst at the end of a level has its own page, and pausing is allowed from there too.
    Show("BurnLastMoves");
    session->OnApplicationPause(true);
    EXPECT_EQ(ui->CurrentPage, "Pause");
}
