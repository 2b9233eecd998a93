// The session's routines on a scene without board or interface: the moves limit and the base
// loop's decision, goal sampling, stars, the watchdog, leaving, hazards.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "board/Chip.h"
#include "board/ContentAssistant.h"
#include "board/Level.h"
#include "board/LevelProfile.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "profile/ProjectParameters.h"
#include "services/TrackingAssistant.h"
#include "session/CPanel.h"
#include "session/ScoreBar.h"
#include "session/SessionAssistant.h"
#include "session/SessionHooks.h"
#include "support/FrameClock.h"

using namespace Korvane;

namespace {


// An empty component whose only use is to own a coroutine that a test starts outside the session.
class Host : public engine::Component {};

// The session runs here on a bare Game object. With no board to change the counters and no pages
// to answer for the player, each test plays both parts by writing the session's fields, and then
// checks when the routines notice.
class SessionRoutines : public ::testing::Test {
  protected:
    void SetUp() override {
        world = std::make_unique<engine::World>();
        auto* go = engine::GameObject::Create("Game");
        params = go->AddComponent<ProjectParameters>();
        go->AddComponent<TrackingAssistant>();
        session = go->AddComponent<SessionAssistant>();
        profile = std::make_shared<LevelProfile>();
        profile->level = 1;
        profile->limit = 20;
        profile->target = FieldTarget::Score;
        profile->firstStarScore = 100;
        profile->secondStarScore = 200;
        profile->thirdStarScore = 300;
        LevelProfile::main = profile;
        params->tournament_timeleft = 0;
        // One frame passes before the test begins, so the new components are past their first step
        // when Start is called.
        world->Step(kDt);
    }
    void TearDown() override { world.reset(); }

    void Start() {
        // Reset comes before StartSession, which takes the target and limitation as they stand in
        // the profile now; later changes to those two are not passed on.
        SessionAssistant::Reset();
        session->StartSession(profile->target, profile->limitation);
    }
    // Steps until pred holds or the time runs out; the game seconds it took, or -1.
    double RunUntil(const std::function<bool()>& pred, double seconds) {
        // This counts scaled game time, so a test that stopped the game's time would not get out
        // of this loop unless the condition came true.
        const double start = engine::Time::time;
        while (engine::Time::time - start < seconds) {
            // A condition that already holds returns 0 without a step. Callers use this: more than
            // 0.0 asks that it was not yet true, at least 0.0 accepts that it was.
            if (pred()) return engine::Time::time - start;
            world->Step(kDt);
        }
        return pred() ? engine::Time::time - start : -1.0;
    }
    // Gives the first event of that name, or null; a later one with the same name is not reached.
    static const TrackingAssistant::Event* FindEvent(const std::string& name) {
        for (const auto& e : TrackingAssistant::Recorded())
            if (e.name == name) return &e;
        return nullptr;
    }
    void Run(double seconds) {
        const double start = engine::Time::time;
        while (engine::Time::time - start < seconds) world->Step(kDt);
    }

    std::unique_ptr<engine::World> world;
    ProjectParameters* params = nullptr;
    SessionAssistant* session = nullptr;
    std::shared_ptr<LevelProfile> profile;
};

}  // namespace

namespace {
// A piece that stays busy until told otherwise.
Chip* StuckPiece(const char* name) {
    // A busy piece enters Chip::busyList, which is what the session watches to tell a quiet board
    // from a moving one. Tests keep the result in an engine::Ref, which turns false when the
    // watchdog destroys the piece, where a plain pointer would dangle.
    auto* chip = engine::GameObject::Create(name)->AddComponent<Chip>();
    chip->busy = true;
    return chip;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Moves and the base loop

TEST_F(SessionRoutines, StartLogsTheLevelStart) {
    // The level number appears in the options, padded to four digits (level 1 gives level_0001),
    // and not in the event's name, which ends in 0001 here although the level is 1005. The fourth
    // option is the limit, 30.
    profile->level = 1005;
    profile->limit = 30;
    Start();
    const auto* e = FindEvent("i_scene_start_0001");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->options, (std::vector<std::string>{"level_1005", "get", "0", "30", "0"}));
    EXPECT_TRUE(session->isPlaying);
}

TEST_F(SessionRoutines, MovesUsedUpWaitForTheAnswerAndADeclineLoses) {
    Start();
    Run(2.0);
    session->movesCount = 0;  // the last move was made
    // One second of counting, then more than a second of quiet board before asking.
    const double asked = RunUntil([&] { return session->wait; }, 5.0);
    ASSERT_GT(asked, 1.0);
    EXPECT_LT(asked, 3.2);
    // The question stays open without a timeout: play goes on and the limit is not yet over until
    // wait is cleared.
    Run(10.0);
    EXPECT_TRUE(session->isPlaying);
    EXPECT_FALSE(session->limitationRoutineIsOver);

    session->wait = false;  // declined
    // After the decline the limit again takes more than a second before it gives up.
    ASSERT_GT(RunUntil([&] { return session->limitationRoutineIsOver; }, 3.0), 1.0);
    EXPECT_TRUE(session->outOfLimit);
    // The limit's flag is only a signal. The base loop has to see it and end the play, which may
    // take it until a following frame.
    world->Step(kDt);
    world->Step(kDt);
    EXPECT_FALSE(session->isPlaying);
    EXPECT_TRUE(session->iteraction);  // the lose path leaves it: only the win path takes it
    const auto* lose = FindEvent("i_scene_lose_0000");
    ASSERT_NE(lose, nullptr);
    EXPECT_EQ(lose->options, (std::vector<std::string>{"level_0001", "get", "0", "20", "0"}));
    EXPECT_EQ(FindEvent("i_scene_win_0000"), nullptr);
}

TEST_F(SessionRoutines, ReachedTargetsBurnTheMovesLeftAndEndThePlay) {
    Start();
    session->movesCount = 7;
    // 120 is above the goal of 100 and below the second star.
    session->score = 120;
    ASSERT_GT(RunUntil([&] { return session->targetRoutineIsOver; }, 1.0), 0.0);
    // Zero is accepted here because interaction may already be off in the same frame in which the
    // target routine ended.
    ASSERT_GE(RunUntil([&] { return !session->iteraction; }, 1.0), 0.0);
    // Play is still on while the moves burn; isPlaying falls only once the burn is through.
    EXPECT_TRUE(session->isPlaying);
    ASSERT_GT(RunUntil([&] { return !session->isPlaying; }, 6.0), 0.0);
    // remainMoves keeps the number left at the win while movesCount is burnt down to 0. The win
    // event's last option is that same 7.
    EXPECT_EQ(session->remainMoves, 7);
    EXPECT_EQ(session->movesCount, 0);  // burnt (no line bombs placed without a board)
    EXPECT_FALSE(session->isBurstTime);
    EXPECT_FALSE(session->wait);
    Run(0.5);
    EXPECT_EQ(session->RunningRoutines(), 0);
    const auto* win = FindEvent("i_scene_win_0000");
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->options, (std::vector<std::string>{"level_0001", "get", "0", "20", "7"}));
    EXPECT_EQ(FindEvent("i_scene_lose_0000"), nullptr);
}

TEST_F(SessionRoutines, SkippingTheBurstPaysForTheMovesLeft) {
    Start();
    session->movesCount = 5;
    session->score = 100;
    // Stopping at the first frame of the burst matters: all five moves must still be unburnt for
    // the sum below to hold.
    ASSERT_GT(RunUntil([&] { return session->isBurstTime; }, 5.0), 0.0);
    session->CompleteWin(true);
    // Skipping pays 1100 for a move left, within the call and before any frame: 100 + 5 * 1100 =
    // 5600.
    EXPECT_EQ(session->score, 100 + 5 * 1100);
    EXPECT_GE(RunUntil([&] { return !session->isPlaying; }, 1.0), 0.0);
}

TEST_F(SessionRoutines, GoalsAreJudgedEveryThirdOfASecond) {
    Start();
    // The first judgement comes a third of a second after the start.
    world->Step(kDt);
    EXPECT_TRUE(session->reachedTheTargets.empty());
    Run(0.34);
    // The count is checked before the value is read, because operator[] on a map would insert the
    // missing entry as false and the next check would pass without a judgement.
    ASSERT_EQ(session->reachedTheTargets.count(FieldTarget::Score), 1u);
    EXPECT_FALSE(session->reachedTheTargets[FieldTarget::Score]);

    // This moves off the sample just taken, so the next one is still about 0.2 seconds away when
    // the score changes and a single frame cannot reach it.
    Run(0.1);
    session->score = 100;
    world->Step(kDt);
    EXPECT_FALSE(session->targetRoutineIsOver);  // not before the next sample
    const double seen = RunUntil([&] { return session->targetRoutineIsOver; }, 1.0);
    EXPECT_GT(seen, 0.0);
    // The change must be seen within one interval of a third of a second.
    EXPECT_LT(seen, 0.34);
    EXPECT_TRUE(session->CheckReachedTheTarget());
}

TEST_F(SessionRoutines, ColourGoalsFollowTheColourRotation) {
    profile->level = 3;
    profile->target = FieldTarget::Color;
    *profile->countOfEachTargetCount = {5, 0, 7, 0, 0, 0};
    // The mask has to be made for this level before Start, which uses it to place the counts. On
    // level 3 they move up by two: the 5 from colour 0 to 2 and the 7 from colour 2 to 4.
    session->RegenColorMask();
    Start();
    EXPECT_EQ(session->countOfEachTargetCount, (std::array<int, 6>{0, 0, 5, 0, 7, 0}));
    Run(1.0);
    EXPECT_FALSE(session->targetRoutineIsOver);
    // The counts run down to 0, and one finished colour of the two does not meet the goal.
    session->countOfEachTargetCount[2] = 0;
    Run(1.0);
    EXPECT_FALSE(session->targetRoutineIsOver);
    session->countOfEachTargetCount[4] = 0;
    EXPECT_GT(RunUntil([&] { return session->targetRoutineIsOver; }, 1.0), 0.0);
}

TEST_F(SessionRoutines, EveryGoalMustHoldOnACombinedLevel) {
    // The goals are flags joined into one target, and each gets its own entry in
    // reachedTheTargets.
    profile->target = FieldTarget::Score | FieldTarget::SugarDrop | FieldTarget::Lollipop;
    profile->targetSugarDropsCount = 2;
    profile->targetLollipopCount = 1;
    Start();
    EXPECT_EQ(session->creatingSugarDropsCount, 2);
    EXPECT_EQ(session->lollipopCountTotal, 1);
    session->score = 500;
    // The counters run in opposite directions: sugar drops count up to the 2 asked for, lollipops
    // count down from 1 to 0.
    session->targetSugarDropsCount = 2;
    Run(1.0);
    EXPECT_FALSE(session->targetRoutineIsOver);
    // Two goals are judged met and one not, so the routine must still be running after several
    // samples.
    EXPECT_TRUE(session->reachedTheTargets[FieldTarget::Score]);
    EXPECT_TRUE(session->reachedTheTargets[FieldTarget::SugarDrop]);
    EXPECT_FALSE(session->reachedTheTargets[FieldTarget::Lollipop]);
    session->lollipopCountTotal = 0;
    EXPECT_GT(RunUntil([&] { return session->targetRoutineIsOver; }, 1.0), 0.0);
}

TEST_F(SessionRoutines, GoalsWithoutTheirObjectsOnTheBoardAreMetAtOnce) {
    // Without a board there is nothing of these kinds to count, so all seven goals hold at the
    // first sample, a third of a second after the start; the bounds of 0.3 and 0.4 enclose it.
    profile->target = FieldTarget::Block | FieldTarget::Biscuit | FieldTarget::Glass | FieldTarget::Bag |
                      FieldTarget::Weed | FieldTarget::Stone | FieldTarget::Bunny;
    Start();
    const double met = RunUntil([&] { return session->targetRoutineIsOver; }, 1.0);
    EXPECT_GT(met, 0.3);
    EXPECT_LT(met, 0.4);
    EXPECT_TRUE(session->CheckReachedTheTarget());
}

TEST_F(SessionRoutines, StoneAndBunnyPortionsKeepTheirCounters) {
    profile->target = FieldTarget::Stone | FieldTarget::Bunny;
    // With a portion above 0 the goal is a number still to come, so an empty board does not meet
    // it, unlike the same two goals in the test before.
    profile->stonePortion = 0.2f;
    profile->targetStoneCount = 3;
    profile->bunnyPortion = 0.1f;
    profile->targetBunnyCount = 2;
    Start();
    Run(1.0);
    // A second of sampling must leave the counters as the profile set them and not overwrite them
    // with the 0 found on the board.
    EXPECT_EQ(session->stoneCountRemain, 3);
    EXPECT_EQ(session->bunnyCountRemain, 2);
    EXPECT_FALSE(session->targetRoutineIsOver);
    session->stoneCountRemain = 0;
    session->bunnyCountRemain = 0;
    EXPECT_GT(RunUntil([&] { return session->targetRoutineIsOver; }, 1.0), 0.0);
}

TEST_F(SessionRoutines, CheckReachedNeedsSomethingJudged) {
    // Nothing judged yet counts as not reached. A plain check that all entries are true would pass
    // on an empty map and win the level before the first sample.
    EXPECT_FALSE(session->CheckReachedTheTarget());
    session->reachedTheTargets[FieldTarget::Score] = true;
    EXPECT_TRUE(session->CheckReachedTheTarget());
    // A single goal judged as missed is enough to turn the answer back.
    session->reachedTheTargets[FieldTarget::Block] = false;
    EXPECT_FALSE(session->CheckReachedTheTarget());
}

TEST_F(SessionRoutines, StarsFollowTheBarNotTheScore) {
    auto* bar = engine::GameObject::Create("ScoreBar")->AddComponent<ScoreBar>();
    std::vector<StarType> earned;
    ScoreBar::onStarGet.AddListener([&](StarType s) { earned.push_back(s); });
    Start();
    // The bar gets a frame at a score of 0 first, so that it climbs to the 100 instead of starting
    // there.
    world->Step(kDt);

    session->score = 100;
    // The bar climbs 90 points a second (0.3 of 300): the first star comes after about 1.1 s.
    Run(1.0);
    // After one second the bar stands near 90, short of the first star, although the score is
    // already there.
    EXPECT_EQ(session->stars, 0);
    EXPECT_LT(bar->current, 100.f);
    const double first = RunUntil([&] { return session->stars == 1; }, 1.0);
    EXPECT_GT(first, 0.0);
    EXPECT_FLOAT_EQ(bar->current, 100.f);

    session->score = 1000;  // beyond the bar: it stops at the third star
    // From 100 to the bar's end at 300 are 200 points, about 2.2 seconds at 90 a second, so 2.5
    // are enough.
    Run(2.5);
    EXPECT_EQ(session->stars, 3);
    EXPECT_FLOAT_EQ(bar->current, 300.f);
    // The listener hears each star once and in order, though the score passed the second and third
    // together.
    EXPECT_EQ(earned, (std::vector<StarType>{StarType::First, StarType::Second, StarType::Third}));
}

TEST_F(SessionRoutines, ABarShownAgainJumpsToTheScore) {
    auto* go = engine::GameObject::Create("ScoreBar");
    auto* bar = go->AddComponent<ScoreBar>();
    std::vector<StarType> earned;
    ScoreBar::onStarGet.AddListener([&](StarType s) { earned.push_back(s); });
    Start();
    // The score changes while the bar is hidden, so it cannot climb along with it.
    go->SetActive(false);
    session->score = 250;
    go->SetActive(true);
    // No frame has run since SetActive, so the jump is made as the bar is switched on. 250 is past
    // the second star at 200 and short of the third at 300.
    EXPECT_FLOAT_EQ(bar->current, 250.f);
    world->Step(kDt);
    // Two stars in one frame, in order.
    EXPECT_EQ(session->stars, 2);
    EXPECT_EQ(earned, (std::vector<StarType>{StarType::First, StarType::Second}));
}

// ---------------------------------------------------------------------------------------------
// Leaving and restarting

TEST_F(SessionRoutines, RestartReloadsTheLevelAndLogsWhy) {
    // A restart looks the level up by its number in Level::all, so the profile has to be
    // registered under 1.
    Level::all[1] = profile;
    int started = 0;
    // The hook takes the place of building the level and only counts, so no new session begins
    // after a restart.
    Level::startLevelHook = [&] { ++started; };
    Start();
    session->PlayReStart();
    EXPECT_EQ(started, 1);
    // The old session's routines are stopped within the call; any left over would go on judging
    // the level that was just given up.
    EXPECT_EQ(session->RunningRoutines(), 0);
    ASSERT_NE(FindEvent("c_scene_setting_retry"), nullptr);
    EXPECT_EQ(FindEvent("c_scene_setting_retry")->options,
              (std::vector<std::string>{"level_0001", "setting_retry"}));

    // The second way to restart works with the routines already stopped, and differs in the event
    // it logs.
    session->RestartLevel();
    EXPECT_EQ(started, 2);
    ASSERT_NE(FindEvent("c_scene_lose"), nullptr);
    EXPECT_EQ(FindEvent("c_scene_lose")->options, (std::vector<std::string>{"level_0001", "retry"}));
}

TEST_F(SessionRoutines, RestartWaitsForThePanels) {
    Level::all[1] = profile;
    int started = 0;
    Level::startLevelHook = [&] { ++started; };
    Start();
    // A count other than 0 means that a panel is still moving, and all three ways out of the level
    // must then do nothing.
    CPanel::uiAnimation = 1;
    session->PlayReStart();
    session->RestartLevel();
    session->PlayNextLevel();
    // The counter is static, so it is put back here and not left raised for what runs next.
    CPanel::uiAnimation = 0;
    EXPECT_EQ(started, 0);
    // The refused calls must not have stopped the session half way: its routines still run.
    EXPECT_GT(session->RunningRoutines(), 0);
}

TEST_F(SessionRoutines, NextLevelWaitsForTheRatingPromptAndTheEpisode) {
    auto next = std::make_shared<LevelProfile>();
    next->level = 2;
    int started = 0;
    Level::startLevelHook = [&] { ++started; };
    bool rate = true;
    // True means that the prompt was shown, and the request for the next level then ends there.
    SessionHooks::showRateIt = [&] { return rate; };
    Start();
    session->PlayNextLevel();
    EXPECT_GT(session->RunningRoutines(), 0);  // the prompt showed: the level goes on

    rate = false;
    // The episode arrives two seconds later.
    auto* loader = engine::GameObject::Create("Loader")->AddComponent<Host>();
    SessionHooks::loadEpisodeOf = [&](int level) {
        EXPECT_EQ(level, 2);
        // The profile is passed as a parameter and not captured: a coroutine keeps its parameters
        // in its own frame, while captures live in the lambda object, which is gone when this
        // statement ends, long before the two seconds are over.
        return loader->StartCoroutine([](std::shared_ptr<LevelProfile> p) -> engine::Routine {
            co_await engine::Seconds(2);
            Level::all[2] = p;
        }(next));
    };
    session->PlayNextLevel();
    // One second in, the episode is still loading, so nothing may start; 1.5 more take it past the
    // two seconds.
    Run(1.0);
    EXPECT_EQ(started, 0);
    Run(1.5);
    EXPECT_EQ(started, 1);
    // The new level must be the current one by the time it starts.
    EXPECT_EQ(LevelProfile::main, next);
    ASSERT_NE(FindEvent("c_scene_win"), nullptr);
    EXPECT_EQ(FindEvent("c_scene_win")->options, (std::vector<std::string>{"level_0001", "next"}));
}

// ---------------------------------------------------------------------------------------------
// Field bombs

TEST_F(SessionRoutines, TimedLevelsDropFieldBombsEveryFiftyUnitsOnAQuietBoard) {
    // The registered factory counts its calls, so drops tells how often the session asked for the
    // bombs.
    auto* content = engine::GameObject::Create("Content")->AddComponent<ContentAssistant>();
    int drops = 0;
    content->content["FieldBombs"] = {"FieldBombs", [&] {
                                          ++drops;
                                          return engine::GameObject::Create("FieldBombs");
                                      }};
    profile->limitation = Limitation::Time;
    profile->limit = 100;
    Start();
    // Just under the threshold of 50: three quiet seconds must bring nothing, so the count is not
    // rounded up.
    session->bombsCount = 49.7f;
    Run(3.0);
    EXPECT_EQ(drops, 0);

    session->bombsCount = 50.f;  // fifty matches of three
    // The count is full but a busy piece keeps the board from being quiet, and the drop is put
    // off, not lost.
    engine::Ref<Chip> moving = StuckPiece("Moving");
    Run(2.0);
    EXPECT_EQ(drops, 0);  // not while something moves
    moving->busy = false;
    Run(1.2);
    EXPECT_EQ(drops, 1);
    // The drop sets the count back to 0, which is why the three quiet seconds that follow bring no
    // second one.
    EXPECT_FLOAT_EQ(session->bombsCount, 0.f);
    Run(3.0);
    EXPECT_EQ(drops, 1);
}

TEST_F(SessionRoutines, MoveLevelsDropNoFieldBombs) {
    auto* content = engine::GameObject::Create("Content")->AddComponent<ContentAssistant>();
    int drops = 0;
    content->content["FieldBombs"] = {"FieldBombs", [&] {
                                          ++drops;
                                          return engine::GameObject::Create("FieldBombs");
                                      }};
    Start();
    // 80 is well past the threshold, so only the kind of level can hold the bombs back; the count
    // is not used up either.
    session->bombsCount = 80.f;
    Run(3.0);
    EXPECT_EQ(drops, 0);
    EXPECT_FLOAT_EQ(session->bombsCount, 80.f);
}

// ---------------------------------------------------------------------------------------------
// Hazards

TEST_F(SessionRoutines, HazardsWithoutObstaclesEndAfterASecond) {
    int grown = 0, weedsAsked = 0, glassAsked = 0;
    SessionHooks::weeds.grow = [&] { ++grown; };
    SessionHooks::glass.grow = [&] { ++grown; };
    // The comma expression notes that the question was asked and answers 0, no obstacles.
    SessionHooks::weeds.count = [&] { return ++weedsAsked, 0; };
    SessionHooks::glass.count = [&] { return ++glassAsked, 0; };
    Start();
    // 0.95 and then 1.05 seconds enclose the one-second delay before the obstacles are first
    // counted.
    Run(0.95);
    EXPECT_EQ(weedsAsked + glassAsked, 0);
    Run(0.1);
    EXPECT_EQ(weedsAsked, 1);
    EXPECT_EQ(glassAsked, 1);
    // Moves made later would call for growth if the routines still ran. The weeds are not even
    // counted again, so the routine has ended and not merely gone idle.
    session->swapEvent = 3;
    Run(2.0);
    EXPECT_EQ(grown, 0);
    EXPECT_EQ(weedsAsked, 1);
}

TEST_F(SessionRoutines, WeedsGrowAfterMovesThatMissedThem) {
    int weeds = 2;
    std::vector<int> seeds;
    int weedCrush = 0;
    int weedSeed = 0;
    SessionHooks::weeds.count = [&] { return weeds; };
    // lastCrush and seed hand out references, so the session reads and writes these locals
    // directly and the test can see both sides.
    SessionHooks::weeds.lastCrush = [&]() -> int& { return weedCrush; };
    SessionHooks::weeds.seed = [&]() -> int& { return weedSeed; };
    SessionHooks::weeds.grow = [&] {
        // The seed is noted before it is cleared, so the list shows what the session asked for at
        // each growth.
        seeds.push_back(weedSeed);
        weedSeed = 0;
    };
    Start();
    Run(1.5);
    EXPECT_TRUE(seeds.empty());

    // Move 1 is later than the last crush at 0, so one seed is asked for, and the session then
    // raises the last crush to 1.
    session->swapEvent = 1;  // a move away from the weeds
    Run(0.5);
    EXPECT_EQ(seeds, (std::vector<int>{1}));
    EXPECT_EQ(weedCrush, 1);

    session->swapEvent = 2;
    // With the crush at the same number as the move, growth is still called but with a seed of 0,
    // so nothing new is due.
    weedCrush = 2;  // this move hit a weed
    Run(0.5);
    EXPECT_EQ(seeds, (std::vector<int>{1, 0}));

    weeds = 0;  // the last weed went
    // Move 3 is later than the crush at 2, which gives the last seed of 1; move 4 finds no routine
    // and adds nothing.
    session->swapEvent = 3;
    Run(0.5);
    session->swapEvent = 4;
    Run(0.5);
    EXPECT_EQ(seeds, (std::vector<int>{1, 0, 1}));  // one more growth check, then the routine ended
}

// ---------------------------------------------------------------------------------------------
// Watchdog

TEST_F(SessionRoutines, AFrozenBoardLosesItsStuckPieces) {
    Start();
    Run(0.5);
    engine::Ref<Chip> a = StuckPiece("A");
    engine::Ref<Chip> b = StuckPiece("B");
    session->swaping = true;
    // 3.9 and then 4.2 seconds enclose the four seconds without progress that the watchdog allows.
    Run(3.9);
    EXPECT_TRUE(a);
    EXPECT_EQ(Chip::busyList.size(), 2u);
    Run(0.3);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(Chip::busyList.empty());
    // A swap caught in the freeze is released as well; left set, the flag would outlive the pieces
    // it was waiting for.
    EXPECT_FALSE(session->swaping);
}

TEST_F(SessionRoutines, ABusyBoardThatProgressesIsLeftAlone) {
    Start();
    engine::Ref<Chip> a = StuckPiece("A");
    // Eight seconds are twice what the watchdog allows, and the piece survives only because the
    // event count changes every second and starts the wait afresh.
    for (int i = 0; i < 8; ++i) {
        Run(1.0);
        session->EventCounter();  // something happens every second
    }
    EXPECT_TRUE(a);

    // Another piece becoming the first busy one also counts as progress.
    engine::Ref<Chip> b = StuckPiece("B");
    Run(3.0);
    // After 3 seconds A leaves and B becomes the first busy piece, which restarts the wait. At 6
    // seconds B has been stuck for longer than four, but first for only 3, so it stays; 1.5 more
    // make 4.5 and it goes.
    a->busy = false;
    Run(3.0);
    EXPECT_TRUE(b);
    Run(1.5);
    EXPECT_FALSE(b);
}

TEST_F(SessionRoutines, TheWatchdogRestsWhileTheAntifreezeFlagIsUp) {
    Start();
    session->isOnAntifreeze = true;
    engine::Ref<Chip> a = StuckPiece("A");
    // Six seconds would be enough to clear the piece if the flag were down.
    Run(6.0);
    EXPECT_TRUE(a);
    session->isOnAntifreeze = false;
    // Once the flag is lowered the usual four seconds are enough again, so the watchdog was only
    // held and its routine is still running.
    Run(4.2);
    EXPECT_FALSE(a);
}
