// The goals that count obstacles and layers see each kind exactly, and clearing them meets them.
#include <gtest/gtest.h>

#include "board/FieldAssistant.h"
#include "pieces/Block.h"
#include "pieces/Candle.h"
#include "pieces/obstacle_support.h"

namespace Korvane::obstacles {
namespace {

constexpr FieldTarget kAllKinds = FieldTarget::Block | FieldTarget::Chocolate | FieldTarget::Candle |
                                  FieldTarget::Bag | FieldTarget::Weed | FieldTarget::Biscuit |
                                  FieldTarget::Glass;

class ObstacleGoalTest : public ObstacleTest {
  protected:
    struct Counts {
        int block, chocolate, candle, bag, weed, biscuit, glass;
    };
    Counts Read() const {
        const SessionAssistant* s = session();
        return {s->blockCountTotal, s->chocolateCountTotal, s->cakeCountTotal, s->bagCountTotal,
                s->weedCountTotal,  s->biscuitCountTotal,   s->glassCountTotal};
    }
};

TEST_F(ObstacleGoalTest, EachGoalCountsItsOwnKindAndIsMetOnceTheyAreClearedOrLit) {
    BoardOptions o;
    o.target = kAllKinds;
    // Two crates, one of each other kind, and a thorn and a key box that count for nothing.
    ASSERT_TRUE(StartBoard({"@Block0 @Block1 R@Chocolate @Candle R@Bag @Weed R+b2 R+g @Thorn @KeyBox"}, o));
    StepSeconds(0.4f);
    Counts c = Read();
    EXPECT_EQ(c.block, 2);
    EXPECT_EQ(c.chocolate, 1);
    EXPECT_EQ(c.candle, 1);
    EXPECT_EQ(c.bag, 1);
    EXPECT_EQ(c.weed, 1);
    EXPECT_EQ(c.biscuit, 1);
    EXPECT_EQ(c.glass, 1);
    EXPECT_FALSE(session()->targetRoutineIsOver);

    // One bomb hit on every cell, and a second one (a new event) for what is left.
    for (int round = 0; round < 3; ++round) {
        ++session()->eventCount;
        for (int x = 0; x < 10; ++x) {
            FieldAssistant::main->BlockCrush({x, 0}, false, true);
            FieldAssistant::main->BiscuitCrush({x, 0});
        }
        StepSeconds(Block::crushTime + 0.2f);
    }
    StepSeconds(0.4f);
    c = Read();
    EXPECT_EQ(c.block, 0);
    EXPECT_EQ(c.chocolate, 0);
    EXPECT_EQ(c.candle, 0) << "a lit candle counts as done although it stays";
    EXPECT_EQ(c.bag, 0);
    EXPECT_EQ(c.weed, 0);
    EXPECT_EQ(c.biscuit, 0);
    EXPECT_EQ(c.glass, 0);
    EXPECT_TRUE(session()->targetRoutineIsOver);
    EXPECT_NE(BlockAt<Candle>(3, 0), nullptr);
}

TEST_F(ObstacleGoalTest, TheCrateGoalCountsCratesOnly) {
    BoardOptions o;
    o.target = FieldTarget::Block;
    ASSERT_TRUE(StartBoard({"- @Block0 - @Weed"}, o));
    // Weeds are no crates: taking the crate meets the goal with the weed still there.
    ++session()->eventCount;
    FieldAssistant::main->BlockCrush({1, 0}, false, false);
    StepSeconds(Block::crushTime + 0.5f);
    EXPECT_EQ(session()->blockCountTotal, 0);
    EXPECT_TRUE(session()->targetRoutineIsOver);
}

TEST_F(ObstacleGoalTest, ALadybirdOnACrateLevelGoesForTheCrate) {
    BoardOptions o;
    o.target = FieldTarget::Block;
    ASSERT_TRUE(StartBoard(
        {
            "- - - - @Block3",
            "- - - - -",
            "R:Ladybird - - - -",
        },
        o));
    StepSeconds(0.4f);
    ASSERT_EQ(session()->blockCountTotal, 1);
    ++session()->eventCount;
    At(0, 0)->DestroyChip();
    SettleQuiet();
    ASSERT_NE(BlockAt<Block>(4, 2), nullptr);
    EXPECT_EQ(BlockAt<Block>(4, 2)->level, 2);
}

}  // namespace
}  // namespace Korvane::obstacles
