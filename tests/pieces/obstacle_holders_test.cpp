// Chocolate and bags hold a piece: what a match on or beside them does, and the cell's gravity.
#include <gtest/gtest.h>

#include "board/FieldAssistant.h"
#include "board/SlotGravity.h"
#include "pieces/Bag.h"
#include "pieces/Chocolate.h"
#include "pieces/obstacle_support.h"
#include "session/BoardCensus.h"

namespace Korvane::obstacles {
namespace {

class ObstacleHolderTest : public ObstacleTest {
  protected:
    static int EmptyCells() {
        int n = 0;
        for (const auto& [c, s] : Slot::all) n += s->chip.get() ? 0 : 1;
        return n;
    }
};

// The red at (2, 3) comes down to make three reds on row 2, ending at (3, 2); the bottom row
// keeps a move for afterwards, so no shuffle stirs the board.
std::vector<std::string> LineEndingAt32(const std::string& cell32) {
    return {
        "- - R - -",
        "- R - " + cell32 + " -",
        "- - - - -",
        "G G B G P",
    };
}

TEST_F(ObstacleHolderTest, APieceUnderChocolateIsMatchedTheChocolateGoesAndThePieceStays) {
    ASSERT_TRUE(StartBoard(LineEndingAt32("R@Chocolate")));
    engine::Ref<Chip> held = At(3, 2);
    ASSERT_TRUE(held);
    ASSERT_NE(BlockAt<Chocolate>(3, 2), nullptr);
    EXPECT_FALSE(CellAt(3, 2)->slotGravity->enabled());
    EXPECT_EQ(BoardCensus::Chocolates(), 1);
    const int score0 = session()->score;

    PlayerSwap(2, 3, Side::Bottom);
    SettleQuiet();

    EXPECT_EQ(BlockAt<Chocolate>(3, 2), nullptr);
    EXPECT_EQ(At(3, 2), held.get()) << "the piece under the chocolate stays in its cell";
    EXPECT_TRUE(CellAt(3, 2)->slotGravity->enabled());
    // The two other reds went (nothing refills this board).
    EXPECT_EQ(EmptyCells(), 2);
    EXPECT_EQ(BoardCensus::Chocolates(), 0);
    // The match and the chocolate.
    EXPECT_EQ(session()->score, score0 + 2 * SessionAssistant::scoreC);
}

TEST_F(ObstacleHolderTest, AMatchBesideChocolateLeavesItButAHitOnItsCellRemovesIt) {
    ASSERT_TRUE(StartBoard({
        "- - R - -",
        "R R - G@Chocolate -",
        "- - - - -",
        "G G B G P",
    }));
    PlayerSwap(2, 3, Side::Bottom);
    SettleQuiet();
    ASSERT_EQ(EmptyCells(), 3) << "the match happened";
    ASSERT_NE(BlockAt<Chocolate>(3, 2), nullptr);

    ++session()->eventCount;
    FieldAssistant::main->BlockCrush({3, 2}, false, false);
    SettleQuiet();
    EXPECT_EQ(BlockAt<Chocolate>(3, 2), nullptr);
    ASSERT_NE(At(3, 2), nullptr);
    EXPECT_EQ(At(3, 2)->id, 3);
}

TEST_F(ObstacleHolderTest, APieceInABagNeverMatches) {
    ASSERT_TRUE(StartBoard(LineEndingAt32("R@Bag")));
    const int score0 = session()->score;
    const int moves0 = session()->movesCount;
    EXPECT_FALSE(At(3, 2)->IsMatcheble());

    PlayerSwap(2, 3, Side::Bottom);
    SettleQuiet();
    // No match: the swap is taken back and costs nothing.
    EXPECT_NE(BlockAt<Bag>(3, 2), nullptr);
    EXPECT_NE(At(1, 2), nullptr);
    EXPECT_EQ(At(2, 3)->id, 0);
    EXPECT_EQ(session()->score, score0);
    EXPECT_EQ(session()->movesCount, moves0);
    EXPECT_EQ(BoardCensus::Bags(), 1);
}

TEST_F(ObstacleHolderTest, AMatchBesideABagFreesItsPiece) {
    ASSERT_TRUE(StartBoard({
        "- - R - -",
        "R R - G@Bag -",
        "- - - - -",
        "G G B G P",
    }));
    engine::Ref<Chip> held = At(3, 2);
    const int score0 = session()->score;
    PlayerSwap(2, 3, Side::Bottom);
    SettleQuiet();
    EXPECT_EQ(BlockAt<Bag>(3, 2), nullptr);
    EXPECT_EQ(At(3, 2), held.get());
    EXPECT_TRUE(held->IsMatcheble());
    EXPECT_TRUE(CellAt(3, 2)->slotGravity->enabled());
    EXPECT_EQ(BoardCensus::Bags(), 0);
    EXPECT_EQ(session()->score, score0 + 2 * SessionAssistant::scoreC);
}

// While a holder stands the piece in its cell does not fall, even with an empty cell below;
// once it goes the piece falls.
class ObstacleHolderGravityTest : public ObstacleTest, public ::testing::WithParamInterface<const char*> {
  protected:
    ObstacleHolderGravityTest() { boardOnly = true; }
};

TEST_P(ObstacleHolderGravityTest, ThePieceFallsOnlyOnceTheHolderIsGone) {
    const std::string kind = GetParam();
    ASSERT_TRUE(StartBoard({
        "R@" + kind,
        ".",
        "G",
    }));
    Settle();
    EXPECT_NE(At(0, 2), nullptr);
    EXPECT_EQ(At(0, 1), nullptr);
    EXPECT_FALSE(CellAt(0, 2)->slotGravity->enabled());

    ++session()->eventCount;
    FieldAssistant::main->BlockCrush({0, 2}, false, true);
    StepSeconds(1.f);
    Settle();
    EXPECT_EQ(CellAt(0, 2)->block.get(), nullptr);
    EXPECT_EQ(At(0, 2), nullptr);
    ASSERT_NE(At(0, 1), nullptr);
    EXPECT_EQ(At(0, 1)->id, 0);
}

INSTANTIATE_TEST_SUITE_P(Obstacle, ObstacleHolderGravityTest, ::testing::Values("Chocolate", "Bag"));

}  // namespace
}  // namespace Korvane::obstacles
