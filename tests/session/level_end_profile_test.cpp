// The end of a level on the real scene, with the player's profile: the win record (progress,
// best score, moves point), the lose record, and the offers that rescue a level out of moves.
#include <gtest/gtest.h>

#include <functional>

#include "board/Slot.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "profile/AchievementsAssistant.h"
#include "profile/ProfileAssistant.h"
#include "services/AdsAssistantS.h"
#include "services/TrackingAssistant.h"
#include "session/SessionAssistant.h"
#include "session/SessionHooks.h"
#include "session/UIAssistant.h"
#include "support/GameTest.h"

using namespace Korvane;

namespace {

// Plays levels on the real scene and checks what their end leaves in the session, the profile, the
// page shown and the recorded events. A test prepares the profile, starts a level made by
// WonLevel, OutOfMoves or its own edits, and steps frames until a named page is up before it
// compares. The assistants are reached through their static main pointers, so helpers and tests
// work on one session and one profile, which SetUp fills before a level starts.
class LevelEnd : public Korvane::GameTest {
  protected:
    LevelEnd() { FullScene(); }
    void SetUp() override {
        GameTest::SetUp();
        // The profile as the game has it before any level: first lives and starting items given.
        ProfileAssistant::main->StartNow();
    }
    SessionAssistant* session() const { return SessionAssistant::main; }
    UserProfile& profile() const { return *ProfileAssistant::main->local_profile; }
    std::string Page() const { return UIAssistant::main ? UIAssistant::main->CurrentPage : std::string(); }

    bool StepUntil(const std::function<bool()>& pred, double seconds) {
        const double end = engine::Time::unscaledTime + seconds;
        // The condition is tested before each frame, so one that already holds costs no step, and
        // once more after the deadline for what the last step brought about.
        while (engine::Time::unscaledTime < end) {
            if (pred()) return true;
            Step();
        }
        return pred();
    }
    // The 9 x 9 fixture as level `number` with `moves` moves whose score goal is met at once.
    std::shared_ptr<LevelProfile> WonLevel(int number, int moves) {
        auto level = ReadLevel("levels/board_9x9.json");
        level->level = number;
        level->limit = moves;
        // One point is enough for the second star and the third is out of practical reach, so a
        // scoring win records exactly two stars.
        level->firstStarScore = 0;
        level->secondStarScore = 1;
        level->thirdStarScore = 100000000;
        return level;
    }
    // A level out of moves before its goal: the "NoMoreMoves" page waits for an answer.
    void OutOfMoves(int number = 1) {
        auto level = ReadLevel("levels/board_9x9.json");
        level->level = number;
        level->limit = 1;
        ASSERT_TRUE(StartLevel(level));
        session()->movesCount = 0;
        // Both conditions matter: wait says the session has stopped for an answer, and uiAnimation
        // at 0 says the page has finished moving, so the test can act on it.
        ASSERT_TRUE(StepUntil([&] { return session()->wait && CPanel::uiAnimation == 0; }, 10.0));
        ASSERT_EQ(Page(), "NoMoreMoves");
    }
    int Achieved(AchievementType t) const {
        return AchievementsAssistant::main->GetCurrentCount(AchievementTypeName(t));
    }
    int EventCount(const std::string& name) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise. Expecting exactly 1 needs a record
        // without the same event from an earlier test.
        for (const auto& e : TrackingAssistant::Recorded()) n += e.name == name;
        return n;
    }
};

}  // namespace

TEST_F(LevelEnd, AWinWithFiveMovesLeftScoresTheBurstAndReportsTheMovesToTheProfile) {
    profile().current_level = 12;
    ASSERT_TRUE(StartLevel(WonLevel(12, 5)));
    ASSERT_TRUE(StepUntil([&] { return Page() == "YouWin"; }, 60.0));
    EXPECT_EQ(session()->remainMoves, 5);
    // 5 line bombs at 1000 each, and 30 points for every piece their blasts take.
    EXPECT_GE(session()->score, 5 * 1000 + 30 * 8);
    EXPECT_EQ((session()->score - 5 * 1000) % 10, 0);
    EXPECT_EQ(profile().current_level, 13);
    EXPECT_EQ(profile().GetScore(12), session()->score);
    EXPECT_EQ(profile().stars.at(12), 2);
    EXPECT_EQ(profile().movesPoint, 5 * UserProfile::movesPointMagni);
    EXPECT_EQ(Achieved(AchievementType::game_win), 1);
    EXPECT_EQ(profile().playing_level, 0);
    EXPECT_EQ(EventCount("i_scene_win_0000"), 1);
}

TEST_F(LevelEnd, SkippingTheBurstAddsElevenHundredPerMoveAndRemovesTheBoardAtOnce) {
    ASSERT_TRUE(StartLevel(WonLevel(1, 5)));
    ASSERT_TRUE(StepUntil([&] { return Page() == "BurnLastMoves"; }, 20.0));
    ASSERT_TRUE(session()->isBurstTime);
    const int before = session()->score;
    ASSERT_EQ(session()->remainMoves, 5);
    // Skips the bombs still to come: each of the five moves pays a flat 1100, so 5500 is added
    // within the call.
    session()->CompleteWin(true);
    EXPECT_EQ(session()->score, before + 5 * 1100);
    EXPECT_TRUE(Slot::all.empty());
    ASSERT_TRUE(StepUntil([&] { return Page() == "YouWin"; }, 10.0));
    EXPECT_EQ(profile().GetScore(1), before + 5 * 1100);
    EXPECT_EQ(profile().current_level, 2);
}

TEST_F(LevelEnd, SkippingATimedLevelsBurstPaysForTheSecondsLeftNotTheWholeLimit) {
    auto level = WonLevel(3, 20);
    level->limitation = Limitation::Time;
    profile().current_level = 3;
    ASSERT_TRUE(StartLevel(level));
    ASSERT_TRUE(StepUntil([&] { return Page() == "BurnLastMoves"; }, 30.0));
    // One bomb for each started 3 seconds of the at most 20 left.
    const int left = session()->remainMoves;
    EXPECT_GT(left, 0);
    // 20 seconds make six full blocks of 3 and one started block of 2, so 7 bombs at most; with 17
    // seconds left it would be 6.
    EXPECT_LE(left, 7);
    const int before = session()->score;
    session()->CompleteWin(true);
    // remainMoves counts bombs here, not seconds: 6 of them pay 6600, while the whole limit of 20
    // would pay 22000.
    EXPECT_EQ(session()->score, before + left * 1100);
    ASSERT_TRUE(StepUntil([&] { return Page() == "YouWin"; }, 10.0));
    EXPECT_EQ(profile().GetScore(3), before + left * 1100);
}

TEST_F(LevelEnd, ReplayingAnOldLevelWithALowerScoreKeepsTheBestAndTheCurrentLevel) {
    profile().current_level = 5;
    profile().score[3] = 900000;
    profile().stars[3] = 3;
    ASSERT_TRUE(StartLevel(WonLevel(3, 2)));
    ASSERT_TRUE(StepUntil([&] { return Page() == "YouWin"; }, 60.0));
    // Confirms the run really was the worse one; otherwise the kept best would prove nothing.
    EXPECT_LT(session()->score, 900000);
    EXPECT_EQ(profile().GetScore(3), 900000);
    EXPECT_EQ(profile().stars.at(3), 3);
    EXPECT_EQ(profile().current_level, 5);
    EXPECT_EQ(Achieved(AchievementType::game_win), 1);
}

namespace {
// Level 4 is the one won: current and best describe the profile before it, nextCurrent and
// bestKept what must be there afterwards.
struct TimedWinCase {
    int current, best, nextCurrent;
    bool bestKept;
};
class LevelEndTimedWin : public LevelEnd, public ::testing::WithParamInterface<TimedWinCase> {};
}  // namespace

TEST_P(LevelEndTimedWin, ATimedMapLevelWonOpensTheNextLevelAndKeepsTheBest) {
    const TimedWinCase c = GetParam();
    SCOPED_TRACE(testing::Message() << "current " << c.current << ", best " << c.best);
    // Six seconds: the clock left still turns into a burst that scores.
    auto level = WonLevel(4, 6);
    level->limitation = Limitation::Time;
    profile().current_level = c.current;
    profile().score[4] = c.best;
    ASSERT_TRUE(StartLevel(level));
    ASSERT_TRUE(StepUntil([&] { return Page() == "YouWin"; }, 90.0));
    EXPECT_GT(session()->score, 0);
    // With a best of 0 the new score replaces it; with 900000 the old one stays, provided the
    // six-second run scores less.
    EXPECT_EQ(profile().GetScore(4), c.bestKept ? c.best : session()->score);
    EXPECT_EQ(profile().current_level, c.nextCurrent);
}

// Winning level 4 as the current one opens 5, with or without a stored best; a profile already at
// 9 stays at 9.
INSTANTIATE_TEST_SUITE_P(LevelEnd, LevelEndTimedWin,
                         ::testing::Values(TimedWinCase{4, 0, 5, false}, TimedWinCase{4, 900000, 5, true},
                                           TimedWinCase{9, 900000, 9, true}),
                         [](const ::testing::TestParamInfo<TimedWinCase>& i) {
                             // Gives names such as current4_best900000. gtest accepts only
                             // letters, digits and underscores here and needs each name to be
                             // different, so cases must differ in current or best.
                             return "current" + std::to_string(i.param.current) + "_best" +
                                    std::to_string(i.param.best);
                         });

TEST_F(LevelEnd, ATimedMapLevelOutOfTimeWithTheGoalsMissedIsLost) {
    auto level = ReadLevel("levels/board_9x9.json");
    level->level = 6;
    level->limitation = Limitation::Time;
    level->limit = 3;
    level->firstStarScore = 100000000;
    profile().current_level = 6;
    profile()["life"] = 3;
    ASSERT_TRUE(StartLevel(level));
    ASSERT_TRUE(StepUntil([&] { return Page() == "YouLose"; }, 30.0));
    EXPECT_TRUE(session()->outOfLimit);
    EXPECT_EQ(profile().current_level, 6);
    EXPECT_EQ(profile().GetScore(6), 0);
    EXPECT_EQ(profile().Item("life"), 2);
    EXPECT_EQ(EventCount("i_scene_lose_0000"), 1);
}

TEST_F(LevelEnd, TheTournamentLevelStoresItsScoreAsItIsAndDoesNotAdvance) {
    // Level number 0 is what sets the tournament apart; the timed levels with other numbers above
    // follow the rules of the map.
    auto level = WonLevel(0, 20);
    level->limitation = Limitation::Time;
    profile().current_level = 4;
    // Seeded so that an overwrite shows: if the best were kept, as for level 4 above, a lower run
    // would leave 900000 here.
    profile().score[0] = 900000;
    ASSERT_TRUE(StartLevel(level));
    ASSERT_TRUE(StepUntil([&] { return Page() == "YouWin"; }, 90.0));
    EXPECT_EQ(profile().GetScore(0), session()->score);  // stored as it is, not the best
    EXPECT_EQ(profile().current_level, 4);
    EXPECT_EQ(EventCount("i_scene_win_0000"), 0);
}

TEST_F(LevelEnd, CoinsBuyMovesOrNothingAtAll) {
    OutOfMoves();
    profile()["coins"] = 899;
    // The answer comes within the call: 899 is one coin short of 900, so the store page is already
    // current on return, with coins and moves unchanged.
    session()->AddExtraMoves(900);
    EXPECT_EQ(profile().Item("coins"), 899);
    EXPECT_EQ(session()->movesCount, 0);
    EXPECT_TRUE(session()->wait);
    EXPECT_EQ(Page(), "StoreCoin");  // the store's own flow for the shortage
    ASSERT_TRUE(StepUntil([&] { return CPanel::uiAnimation == 0; }, 5.0));
    UIAssistant::main->ShowPreviousPage();
    ASSERT_TRUE(StepUntil([&] { return Page() == "NoMoreMoves" && CPanel::uiAnimation == 0; }, 5.0));

    profile()["coins"] = 1000;
    session()->AddExtraMoves(900);
    EXPECT_EQ(profile().Item("coins"), 100);
    EXPECT_EQ(session()->movesCount, 9);
    EXPECT_FALSE(session()->wait);
    EXPECT_EQ(Page(), "Field");
    ASSERT_FALSE(TrackingAssistant::Recorded().empty());
    // The purchase has to be the last event recorded; one sent after it would take its place here.
    const auto& used = TrackingAssistant::Recorded().back();
    EXPECT_EQ(used.name, "c_item_use");
    // The options are the place, the level number padded to four digits, the currency and the
    // price, in this order.
    EXPECT_EQ(used.options, (std::vector<std::string>{"field", "level_0001", "coins", "900"}));

    // The level plays on with the moves bought.
    Step(120);
    EXPECT_TRUE(session()->isPlaying);
    EXPECT_EQ(session()->movesCount, 9);
}

TEST_F(LevelEnd, ABuyButtonForNothingIsRefused) {
    OutOfMoves();
    profile()["coins"] = 50;
    // Subtracting a negative price would add coins, 50 + 500 = 550 here, and a price of 0 would
    // give moves away, so both must leave the session as it was.
    session()->AddExtraMoves(-500);
    session()->AddExtraMoves(0);
    EXPECT_EQ(profile().Item("coins"), 50);
    EXPECT_EQ(session()->movesCount, 0);
    EXPECT_TRUE(session()->wait);
}

TEST_F(LevelEnd, AVideoGivesExactlyThreeMovesAndOnlyWhenWatched) {
    OutOfMoves();
    // No video provider yet: nothing is granted and the page stays.
    session()->AddExtraVideoMoves();
    Step(5);
    EXPECT_EQ(session()->movesCount, 0);
    EXPECT_FALSE(session()->extraVideoDone);
    EXPECT_EQ(Page(), "NoMoreMoves");
    EXPECT_FALSE(UIAssistant::main->GetPanelVisible("LoadingSimple"));

    // A video that takes a second and is watched to the end; the remote setting does not matter.
    bool watched = false;
    int placement = -1;
    // Both hooks refer to this test's locals, so they may be called only while it runs.
    SessionHooks::showRewardVideo = [&](int p) {
        placement = p;
        struct Video {
            // A static function with a pointer parameter, because a coroutine keeps its parameters
            // but not the captures of a lambda, whose object may be gone by the time it resumes.
            static engine::Routine Play(bool* w) {
                co_await engine::RealSeconds(1.0);
                *w = true;
            }
        };
        return session()->StartCoroutine(Video::Play(&watched));
    };
    SessionHooks::rewardVideoRewarded = [&] { return watched; };
    session()->AddExtraVideoMoves();
    Step(2);
    // The video is still running, so the loading panel is up and no moves have been paid out yet.
    EXPECT_TRUE(UIAssistant::main->GetPanelVisible("LoadingSimple"));
    EXPECT_EQ(session()->movesCount, 0);
    ASSERT_TRUE(StepUntil([&] { return session()->extraVideoDone; }, 5.0));
    EXPECT_EQ(placement, static_cast<int>(AdsAssistantS::Placement::Extra_Moves));
    EXPECT_EQ(session()->movesCount, 3);
    EXPECT_FALSE(session()->wait);
    EXPECT_EQ(Page(), "Field");
    // One reward for two requests: the first, without a provider, recorded none.
    EXPECT_EQ(EventCount("c_ad_reward"), 1);
}

TEST_F(LevelEnd, ATimeItemAddsFifteenSeconds) {
    auto level = WonLevel(1, 60);
    level->limitation = Limitation::Time;
    level->firstStarScore = 100000000;  // not won at once
    ASSERT_TRUE(StartLevel(level));
    // No frame is stepped from here on, so the clock does not run between the calls and the floats
    // can be compared exactly.
    const float before = session()->timeLeft;
    profile()["time"] = 0;
    session()->AddExtraTime();
    EXPECT_EQ(session()->timeLeft, before);  // no item, nothing happens
    profile()["time"] = 2;
    session()->AddExtraTime();
    EXPECT_EQ(session()->timeLeft, before + 15.f);
    EXPECT_EQ(profile().Item("time"), 1);
}

TEST_F(LevelEnd, LosingCostsALifeAndFeedsTheLoseRecord) {
    profile()["life"] = 3;
    profile().current_level = 14;
    profile().movesPoint = 10;
    OutOfMoves(14);
    // The session leaves its pause with still no moves to spend, and so goes on to lose.
    session()->wait = false;  // declined
    ASSERT_TRUE(StepUntil([&] { return Page() == "YouLose"; }, 10.0));
    EXPECT_EQ(profile().Item("life"), 2);
    EXPECT_EQ(Achieved(AchievementType::game_lose), 1);
    // The loss takes 25 from the 10 set above, and the value may go below zero.
    EXPECT_EQ(profile().movesPoint, -15);
    EXPECT_EQ(profile().current_level, 14);
    EXPECT_EQ(profile().playing_level, 0);
    // The lose page is shown once; it costs nothing more on the way out.
    Step(60);
    EXPECT_EQ(profile().Item("life"), 2);
}

TEST_F(LevelEnd, SharingCountsOnlyWhatWasShared) {
    auto level = WonLevel(1, 30);
    level->firstStarScore = 100000000;  // plays on
    ASSERT_TRUE(StartLevel(level));
    ASSERT_TRUE(StepUntil([&] { return CPanel::uiAnimation == 0; }, 5.0));
    session()->ShareNextLevel();
    Step(2);
    EXPECT_EQ(Achieved(AchievementType::facebook_share), 0);
    std::string shared;
    SessionHooks::share = [&](const std::string&, const std::string& text) {
        shared = text;
        return true;
    };
    ASSERT_TRUE(StepUntil([&] { return CPanel::uiAnimation == 0; }, 5.0));
    session()->ShareNextLevel();
    Step(2);
    EXPECT_EQ(shared, "market://details?id=org.zentrafoil.game");
    EXPECT_EQ(Achieved(AchievementType::facebook_share), 1);
    // Called twice but recorded once: the attempt that shared nothing leaves no event either.
    EXPECT_EQ(EventCount("c_scene_win"), 1);
}
