// The profile's own rules: best scores and stars, the moves point, the reward pick rounds, the
// level text and the inventory indexer.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "board/Level.h"
#include "board/LevelProfile.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "profile/ProjectParameters.h"
#include "profile/UserProfile.h"

using namespace Korvane;

namespace {

class ProfileRules : public ::testing::Test {
  protected:
    engine::World world;  // clears the level catalogue afterwards

    // Puts a level into the shared catalogue with its three star thresholds, replacing an entry of
    // the same number.
    static void AddLevel(int number, int first, int second, int third) {
        auto l = std::make_shared<LevelProfile>();
        l->level = number;
        l->firstStarScore = first;
        l->secondStarScore = second;
        l->thirdStarScore = third;
        Level::all[number] = l;
    }
};

}  // namespace

TEST_F(ProfileRules, StarsCountTheThresholdsAScoreStrictlyExceeds) {
    AddLevel(1, 1000, 2000, 3000);
    UserProfile p;
    // Each pair is a score and its expected stars. A score equal to a threshold does not pass it:
    // 2000 exceeds only 1000 and earns one star, 2001 earns two.
    const std::pair<int, int> cases[] = {{0, 0},    {1000, 0}, {1001, 1}, {2000, 1},
                                         {2001, 2}, {3000, 2}, {3001, 3}};
    for (const auto& [score, stars] : cases) {
        EXPECT_TRUE(p.SetStars(1, score));
        EXPECT_EQ(p.GetStars(1), stars) << score;
    }
    // Not a loaded level: nothing stored.
    EXPECT_FALSE(p.SetStars(2, 5000));
    EXPECT_EQ(p.stars.count(2), 0u);
    // Stars missing but a score stored: computed (and kept) once the level is loaded.
    p.score[3] = 2500;
    // The 0 given while level 3 is not loaded must not be stored, or the call after AddLevel would
    // still return 0 instead of 2.
    EXPECT_EQ(p.GetStars(3), 0);
    AddLevel(3, 1000, 2000, 3000);
    EXPECT_EQ(p.GetStars(3), 2);
    EXPECT_EQ(p.stars.at(3), 2);
}

TEST_F(ProfileRules, SetScoreKeepsTheBestUnlessForced) {
    AddLevel(4, 1000, 2000, 3000);
    UserProfile p;
    p.SetScore(4, 2500, false);
    p.SetScore(4, 1200, false);
    EXPECT_EQ(p.GetScore(4), 2500);
    EXPECT_EQ(p.GetStars(4), 1);  // stars follow the score given, as the caller decides
    // Forcing replaces the best score even with a lower one.
    p.SetScore(4, 500, true);
    EXPECT_EQ(p.GetScore(4), 500);
    EXPECT_EQ(p.GetScore(99), 0);
    // A score of 0 still creates an entry, unlike the read of level 99 above, which just returns
    // 0. Level 5 is not loaded, so storing a score does not depend on the catalogue.
    p.SetScore(5, 0, false);
    EXPECT_EQ(p.score.count(5), 1u);
}

TEST_F(ProfileRules, MovesPointStaysInItsBoundsAndOnlyCountsAboveLevelTen) {
    UserProfile p;
    p.current_level = 11;
    p.movesPoint = 70;
    // The upper bound is 75, and the huge argument that follows must end there too instead of
    // overflowing.
    p.AddMovesPoint(3);
    EXPECT_EQ(p.movesPoint, 75);
    p.AddMovesPoint(1000000000);
    EXPECT_EQ(p.movesPoint, 75);
    p.movesPoint = -10;
    // Without the flag 25 is taken, with a floor of -25: -10 would become -35 and is held at -25,
    // while 50 becomes 25. With the flag 25 drops to -25. Starting from INT_MIN, a plain
    // subtraction would overflow.
    p.SubMovesPoint(false);
    EXPECT_EQ(p.movesPoint, -25);
    p.movesPoint = 50;
    p.SubMovesPoint(false);
    EXPECT_EQ(p.movesPoint, 25);
    p.SubMovesPoint(true);
    EXPECT_EQ(p.movesPoint, -25);
    p.movesPoint = INT_MIN;  // a damaged store
    p.SubMovesPoint(false);
    EXPECT_EQ(p.movesPoint, -25);

    // At level 10 neither adding nor subtracting changes the point, and a stored 30 gives no
    // control moves.
    p.current_level = 10;
    p.movesPoint = 30;
    p.AddMovesPoint(3);
    p.SubMovesPoint(true);
    EXPECT_EQ(p.movesPoint, 30);
    EXPECT_EQ(p.GetControlMoves(), 0);

    p.current_level = 11;
    // Each full 25 points shifts the moves by one in the opposite direction, rounding toward zero:
    // 49 gives -1, 50 gives -2, and -24 still gives 0.
    const std::pair<int, int> control[] = {{-25, 1}, {-24, 0}, {24, 0},  {25, -1},
                                           {49, -1}, {50, -2}, {74, -2}, {75, -3}};
    for (const auto& [point, moves] : control) {
        p.movesPoint = point;
        EXPECT_EQ(p.GetControlMoves(), moves) << point;
    }
}

TEST_F(ProfileRules, RewardPicksGiveEveryEntryOnceARound) {
    auto* params = world.CreateGameObject("P")->AddComponent<ProjectParameters>();
    params->dailyRewards = {{"coins", 10}, {"life", 1}, {"spoon", 1}, {"bombs", 1}};
    engine::Random::InitState(3);
    UserProfile p;
    std::set<int> round;
    // Four picks from four entries have to cover every index, whatever order the random generator
    // yields.
    for (int i = 0; i < 4; ++i) round.insert(p.GetRewardTarget("daily"));
    EXPECT_EQ(round, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(p.got_rewards.at("daily").size(), 4u);
    const int fifth = p.GetRewardTarget("daily");
    EXPECT_EQ(p.got_rewards.at("daily"), std::vector<int>{fifth});  // a new round began
    // No weekly rewards were filled in, so the result is 0 and no round is recorded.
    EXPECT_EQ(p.GetRewardTarget("weekly"), 0);
    EXPECT_EQ(p.got_rewards.count("weekly"), 0u);
    // An empty table has nothing to give and starts no round.
    EXPECT_EQ(p.GetRewardTarget("hourly"), 0);
    EXPECT_EQ(p.got_rewards.count("hourly"), 0u);
}

TEST_F(ProfileRules, LevelTextStageAndItems) {
    UserProfile p;
    p.current_level = 31;
    EXPECT_EQ(p.GetCurrentLevelString(), "level_0031");
    EXPECT_EQ(p.CurrentStage(), 1);
    p.current_level = 30;
    // The stage changes between levels 30 and 31.
    EXPECT_EQ(p.CurrentStage(), 0);
    AddLevel(7, 1, 2, 3);
    // A loaded main level takes precedence over current_level, which is still 30 here. The pointer
    // is static, so it is reset below to keep the level out of later tests.
    LevelProfile::main = Level::all[7];
    EXPECT_EQ(p.GetCurrentLevelString(), "level_0007");
    LevelProfile::main = nullptr;

    // Item reads without adding anything, while the indexer inserts a missing item with a count of
    // 0.
    EXPECT_EQ(p.Item("spoon"), 0);
    EXPECT_EQ(p.inventory.count("spoon"), 0u);
    EXPECT_EQ(p["spoon"], 0);
    EXPECT_EQ(p.inventory.count("spoon"), 1u);
    p["coins"] = 5;
    p["coins"] -= 9;  // callers check first; the profile does not clamp
    EXPECT_EQ(p.Item("coins"), -4);
}
