// The crate: its four levels, the one-hit-per-event guard, a hit during the crush clip, what a
// match next to it does, and the cell it frees.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/FieldAssistant.h"
#include "board/SlotGravity.h"
#include "pieces/Block.h"
#include "pieces/obstacle_support.h"
#include "services/AudioAssistant.h"
#include "session/BoardCensus.h"

namespace Korvane::obstacles {
namespace {

class ObstacleCrateTest : public ObstacleTest {
  protected:
    ObstacleCrateTest() { boardOnly = true; }

    // A crate of the given level at (1, 1) under a column whose top piece can fall into its cell.
    void StartCrate(int level) {
        const std::string crate = "@Block" + std::to_string(level);
        ASSERT_TRUE(StartBoard({
            "- R -",
            "- " + crate + " -",
            "- - -",
        }));
        ASSERT_NE(Crate(), nullptr);
    }
    static Block* Crate() { return BlockAt<Block>(1, 1); }
    static void Hit(bool force) { FieldAssistant::main->BlockCrush({1, 1}, false, force); }
    // A match or a colour strike on the cell beside the crate.
    static void HitFromBeside() { FieldAssistant::main->BlockCrush({0, 1}, true, false); }
    // Long enough for a crush clip to end.
    void AfterClip() { StepSeconds(Block::crushTime + 0.1f); }
};

TEST_F(ObstacleCrateTest, FromLevelThreeItTakesFourAcceptedHitsAndEachLossButTheLastScores) {
    StartCrate(3);
    const int score0 = session()->score;
    struct Step {
        int levelAfter;
        const char* sound;
    };
    // Levels 3 and 0 crumble ("SandCrush"), the middle ones crack ("BlockCrush").
    const Step steps[] = {{2, "SandCrush"}, {1, "BlockCrush"}, {0, "BlockCrush"}, {-1, "SandCrush"}};
    int expectedScore = score0;
    for (const Step& s : steps) {
        NextEvent();
        AudioAssistant::ClearPlayedEffects();
        Hit(false);
        ASSERT_NE(Crate(), nullptr);
        EXPECT_TRUE(Crate()->destroying);
        AfterClip();
        const auto& played = AudioAssistant::PlayedEffects();
        EXPECT_NE(std::find(played.begin(), played.end(), s.sound), played.end())
            << "before level " << s.levelAfter;
        if (s.levelAfter >= 0) {
            ASSERT_NE(Crate(), nullptr);
            EXPECT_EQ(Crate()->level, s.levelAfter);
            EXPECT_FALSE(Crate()->destroying);
            expectedScore += SessionAssistant::scoreC;
        } else {
            EXPECT_EQ(Crate(), nullptr) << "the crate stays after its last level";
        }
        EXPECT_EQ(session()->score, expectedScore);
    }
    EXPECT_EQ(BoardCensus::Blocks(), 0);
    // The cell is open again: a piece of the top row falls or slides into it.
    Settle();
    EXPECT_NE(At(1, 1), nullptr);
    EXPECT_EQ(!At(0, 2) + !At(1, 2) + !At(2, 2), 1);
}

// Two hits in one event, the second after the first one's clip has ended.
struct SameEventCase {
    const char* name;
    bool firstForced;
    bool firstFromBeside;
    bool secondForced;
    bool secondFromBeside;
    int levelsLost;
};

class ObstacleCrateSameEventTest : public ObstacleCrateTest,
                                   public ::testing::WithParamInterface<SameEventCase> {};

TEST_P(ObstacleCrateSameEventTest, OnlyForcedHitsCountTwiceInOneEvent) {
    const SameEventCase& c = GetParam();
    StartCrate(3);
    NextEvent();
    auto hit = [](bool forced, bool beside) {
        if (beside)
            HitFromBeside();
        else
            Hit(forced);
    };
    hit(c.firstForced, c.firstFromBeside);
    AfterClip();
    hit(c.secondForced, c.secondFromBeside);
    AfterClip();
    ASSERT_NE(Crate(), nullptr);
    EXPECT_EQ(Crate()->level, 3 - c.levelsLost);
}

INSTANTIATE_TEST_SUITE_P(Obstacle, ObstacleCrateSameEventTest,
                         ::testing::Values(SameEventCase{"TwoBombHits", false, false, false, false, 1},
                                           SameEventCase{"TwoMatchesBeside", false, true, false, true, 1},
                                           SameEventCase{"MatchBesideThenWave", false, true, true, false, 2},
                                           SameEventCase{"WaveThenMatchBeside", true, false, false, true, 1},
                                           SameEventCase{"TwoWaves", true, false, true, false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObstacleCrateTest, AHitInANewEventCountsAgain) {
    StartCrate(2);
    NextEvent();
    Hit(false);
    AfterClip();
    NextEvent();
    Hit(false);
    AfterClip();
    ASSERT_NE(Crate(), nullptr);
    EXPECT_EQ(Crate()->level, 0);
}

TEST_F(ObstacleCrateTest, AHitDuringTheCrushClipFinishesItAtOnceWithoutFurtherLoss) {
    StartCrate(3);
    const int score0 = session()->score;
    NextEvent();
    Hit(false);
    StepSeconds(0.2f);
    ASSERT_TRUE(Crate()->destroying);
    EXPECT_EQ(Crate()->level, 3) << "the level goes when the clip ends";
    EXPECT_FALSE(Crate()->sprite->enabled()) << "the crate's own picture hides while its clip plays";

    NextEvent();
    Hit(true);
    EXPECT_EQ(Crate()->level, 2);
    EXPECT_FALSE(Crate()->destroying);
    EXPECT_TRUE(Crate()->sprite->enabled());
    EXPECT_EQ(session()->score, score0 + SessionAssistant::scoreC);

    // The cut-short clip does not come back to take another level.
    StepSeconds(1.f);
    EXPECT_EQ(Crate()->level, 2);
    EXPECT_EQ(session()->score, score0 + SessionAssistant::scoreC);
}

TEST_F(ObstacleCrateTest, AHitDuringTheLastClipRemovesTheCrateAtOnce) {
    StartCrate(0);
    NextEvent();
    Hit(false);
    StepSeconds(0.1f);
    Hit(true);
    Step();
    EXPECT_EQ(Crate(), nullptr);
    EXPECT_EQ(CellAt(1, 1)->block.get(), nullptr);
}

TEST_F(ObstacleCrateTest, TheCellBelowACrateIsFedAgainOnceTheCrateIsGone) {
    // A generator above the crate: while it stands the cells under it are in shadow.
    auto level = BoardLevel({
        ".",
        "@Block0",
        ".",
    });
    for (auto& s : *level->slots)
        if (s.position == int2(0, 2)) s.generator = true;
    ASSERT_TRUE(StartLevel(level));
    EXPECT_TRUE(CellAt(0, 0)->GetShadow());
    NextEvent();
    FieldAssistant::main->BlockCrush({0, 1}, false, false);
    AfterClip();
    EXPECT_FALSE(CellAt(0, 0)->GetShadow());
    EXPECT_FALSE(CellAt(0, 1)->GetShadow());
}

// With the whole session: a match beside a crate.
class ObstacleCrateMatchTest : public ObstacleTest {};

TEST_F(ObstacleCrateMatchTest, AMatchBesideALevelOneCrateLowersItAndScoresThenTheNextHitRemovesItWithout) {
    // The red at (2, 3) comes down to make R R R beside the crate; the bottom row keeps a move
    // for afterwards, so no shuffle stirs the board.
    ASSERT_TRUE(StartBoard({
        "- - R - -",
        "R R - @Block1 -",
        "- - - - -",
        "G G B G P",
    }));
    const int score0 = session()->score;
    PlayerSwap(2, 3, Side::Bottom);
    SettleQuiet();
    Block* crate = BlockAt<Block>(3, 2);
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->level, 0);
    // 100 for the match of three, 100 for the crate's loss.
    EXPECT_EQ(session()->score, score0 + 2 * SessionAssistant::scoreC);

    const int score1 = session()->score;
    NextEvent();
    FieldAssistant::main->BlockCrush({3, 2}, false, false);
    SettleQuiet();
    EXPECT_EQ(BlockAt<Block>(3, 2), nullptr);
    EXPECT_EQ(session()->score, score1);
}

}  // namespace
}  // namespace Korvane::obstacles
