// Biscuit and jam: how layers are hit and shielded, and the painting rules of jam.
#include <gtest/gtest.h>

#include "board/FieldAssistant.h"
#include "pieces/Biscuit.h"
#include "pieces/Block.h"
#include "pieces/Jam.h"
#include "pieces/obstacle_support.h"
#include "session/BoardCensus.h"

namespace Korvane::obstacles {
namespace {

// Small boards drawn as text are hit or painted cell by cell, and the result is read back from the
// cell's layer, the board census or the session. The biscuit and jam rules run with `boardOnly`
// set and call `BlockCrush`, `BiscuitCrush` and `Jam::JamIt` directly, so a test decides when a
// new event begins and when time passes. The last fixture leaves `boardOnly` unset, because there
// the paint has to come from a real swap and match. The goal in the board options matters: a
// biscuit drawn on a board without the biscuit goal is not built.
class ObstacleBiscuitTest : public ObstacleTest {
  protected:
    ObstacleBiscuitTest() { boardOnly = true; }
    BoardOptions Biscuits() {
        BoardOptions o;
        o.target = FieldTarget::Biscuit;
        return o;
    }
    // A bomb's hit on a cell: the block (forced), then the layer.
    static void BombHit(int2 c) {
        FieldAssistant::main->BlockCrush(c, false, true);
        FieldAssistant::main->BiscuitCrush(c);
    }
    // Counts the layer pictures that are switched on, skipping empty references. It should equal
    // the level: 3 shown at level 3, 1 at level 1.
    static int ShownLayers(Biscuit* b) {
        int n = 0;
        for (const auto& r : b->sprs) n += r && r->enabled() ? 1 : 0;
        return n;
    }
};

TEST_F(ObstacleBiscuitTest, ACrateShieldsTheBiscuitUnderItUntilTheCrateIsGone) {
    ASSERT_TRUE(StartBoard({"- @Block1+b3 -"}, Biscuits()));
    Biscuit* biscuit = LayerAt<Biscuit>(1, 0);
    ASSERT_NE(biscuit, nullptr);
    // A crate of level 1 takes two hits: the first brings it to level 0, the second breaks it.
    for (int hit = 0; hit < 2; ++hit) {
        ++session()->eventCount;
        BombHit({1, 0});
        // Read before any time passes, so the blow that breaks the crate must not reach the
        // biscuit either.
        EXPECT_EQ(biscuit->level, 3) << "hit " << hit;
        // The broken crate leaves its cell only after its crush time; the margin makes sure it is
        // gone before the next check.
        StepSeconds(Block::crushTime + 0.1f);
    }
    ASSERT_EQ(BlockAt<Block>(1, 0), nullptr);
    ++session()->eventCount;
    BombHit({1, 0});
    EXPECT_EQ(biscuit->level, 2);
    EXPECT_EQ(ShownLayers(biscuit), 2);
}

TEST_F(ObstacleBiscuitTest, TwoWavesInOneEventTakeTwoLevelsAndTheLastHitTakesTheBiscuit) {
    ASSERT_TRUE(StartBoard({"- R+b3 -"}, Biscuits()));
    Biscuit* biscuit = LayerAt<Biscuit>(1, 0);
    ASSERT_NE(biscuit, nullptr);
    EXPECT_EQ(ShownLayers(biscuit), 3);
    const int score0 = session()->score;
    ++session()->eventCount;
    // No new event and no frame lies between these two hits, yet both count: 3 to 2 to 1.
    FieldAssistant::main->BiscuitCrush({1, 0});
    FieldAssistant::main->BiscuitCrush({1, 0});
    EXPECT_EQ(biscuit->level, 1);
    EXPECT_EQ(ShownLayers(biscuit), 1);
    EXPECT_EQ(BoardCensus::Biscuits(), 1);
    FieldAssistant::main->BiscuitCrush({1, 0});
    // The cell lets go of the biscuit within the last hit itself, without waiting for a frame.
    EXPECT_EQ(CellAt(1, 0)->biscuit.get(), nullptr);
    // A hit on the empty cell afterwards finds nothing.
    FieldAssistant::main->BiscuitCrush({1, 0});
    EXPECT_EQ(BoardCensus::Biscuits(), 0);
    EXPECT_EQ(session()->score, score0) << "biscuits give no score";
}

TEST_F(ObstacleBiscuitTest, ABiscuitBuiltWithLevelSixBehavesAsFour) {
    ASSERT_TRUE(StartBoard({"R+b6"}, Biscuits()));
    Biscuit* biscuit = LayerAt<Biscuit>(0, 0);
    ASSERT_NE(biscuit, nullptr);
    EXPECT_EQ(biscuit->level, 4);
    EXPECT_EQ(ShownLayers(biscuit), 4);
    // Level 6 is cut to 4 when built, so three hits leave level 1 and the fourth removes the
    // biscuit.
    for (int hit = 0; hit < 3; ++hit) FieldAssistant::main->BiscuitCrush({0, 0});
    EXPECT_NE(CellAt(0, 0)->biscuit.get(), nullptr);
    FieldAssistant::main->BiscuitCrush({0, 0});
    EXPECT_EQ(CellAt(0, 0)->biscuit.get(), nullptr);
}

TEST_F(ObstacleBiscuitTest, WithoutTheBiscuitGoalTheLevelBuildsNoBiscuit) {
    ASSERT_TRUE(StartBoard({"R+b2"}));
    EXPECT_EQ(CellAt(0, 0)->biscuit.get(), nullptr);
}

// --- jam ---

class ObstacleJamTest : public ObstacleTest {
  protected:
    ObstacleJamTest() { boardOnly = true; }
    BoardOptions JamLevel() {
        BoardOptions o;
        o.target = FieldTarget::Jam;
        return o;
    }
};

TEST_F(ObstacleJamTest, BlocksThatJamCannotCoverStopThePaintAndTheOthersDoNot) {
    ASSERT_TRUE(StartBoard({"R R@Block R@Weed R@Chocolate R@Bag @KeyBox @Candle @Thorn"}, JamLevel()));
    // The first five cells take paint: a bare piece, then a crate, weed, chocolate and bag over a
    // piece. Key box, candle and thorn refuse it.
    const bool painted[] = {true, true, true, true, true, false, false, false};
    for (int x = 0; x < 8; ++x) {
        Jam::JamIt(CellAt(x, 0), "Jam A");
        EXPECT_EQ(JamAt(x, 0), painted[x] ? "Jam A" : "") << "cell " << x;
    }
    Jam* jam = CellAt(0, 0)->jam.get();
    ASSERT_NE(jam, nullptr);
    EXPECT_EQ(jam->gameObject->name, "Jam_0x0");
    EXPECT_EQ(jam->slot.get(), CellAt(0, 0));
}

TEST_F(ObstacleJamTest, OneKindReplacesTheOtherAndTheSameKindOrNoKindChangesNothing) {
    ASSERT_TRUE(StartBoard({"R+B R"}, JamLevel()));
    // Held as a reference so that the test can later see whether this very object was destroyed.
    engine::Ref<Jam> b = CellAt(0, 0)->jam.get();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->type, "Jam B");

    Jam::JamIt(CellAt(0, 0), "Jam B");
    // Comparing the object, not just its kind, would catch a jam that was removed and built again.
    EXPECT_EQ(CellAt(0, 0)->jam.get(), b.get()) << "the same kind keeps its jam";
    Jam::JamIt(CellAt(0, 0), "");
    EXPECT_EQ(JamAt(0, 0), "Jam B");
    // A null cell has to be accepted quietly; returning from the call is all that is asked.
    Jam::JamIt(nullptr, "Jam A");

    Jam::JamIt(CellAt(0, 0), "Jam A");
    EXPECT_EQ(JamAt(0, 0), "Jam A");
    // The replaced jam is checked after one frame, when its destruction has been carried out.
    Step();
    EXPECT_FALSE(b) << "the other kind's jam is gone";
    int jams = 0;
    // Looks through the cell's children because an old jam left there would not show in the cell's
    // own `jam` reference.
    for (auto* t : CellAt(0, 0)->transform()->children()) jams += t->gameObject->GetComponent<Jam>() ? 1 : 0;
    EXPECT_EQ(jams, 1);
}

TEST_F(ObstacleJamTest, TheJamGoalIsMetWhenEveryCoverableCellIsPaintedWhateverCandlesKeyBoxesAndThornsHold) {
    ASSERT_TRUE(StartBoard({"R+A R@Block R@Bag @Candle @KeyBox @Thorn"}, JamLevel()));
    session()->SetTargetReached(FieldTarget::Jam);
    // Three of the six cells can be covered and one is already painted, which leaves 2.
    EXPECT_EQ(session()->jamCountRemain, 2);
    EXPECT_FALSE(session()->reachedTheTargets[FieldTarget::Jam]);
    Jam::JamIt(CellAt(1, 0), "Jam A");
    Jam::JamIt(CellAt(2, 0), "Jam A");
    session()->SetTargetReached(FieldTarget::Jam);
    EXPECT_EQ(session()->jamCountRemain, 0);
    EXPECT_TRUE(session()->reachedTheTargets[FieldTarget::Jam]);
}

// With the whole session: a match paints its cells with the jam under one of its pieces.
class ObstacleJamMatchTest : public ObstacleTest {};

TEST_F(ObstacleJamMatchTest, AMatchWithOnePieceOnJamAPaintsAllItsCells) {
    BoardOptions o;
    o.target = FieldTarget::Jam;
    ASSERT_TRUE(StartBoard(
        {
            "- - R - -",
            "R+A R - - -",
            "- - - - -",
            "G G B G P",
        },
        o));
    // The red drops from (2, 3) to (2, 2) and completes a line over columns 0 to 2, where only (0,
    // 2) has jam.
    PlayerSwap(2, 3, Side::Bottom);
    SettleQuiet();
    for (int x = 0; x < 3; ++x) EXPECT_EQ(JamAt(x, 2), "Jam A") << x;
    EXPECT_EQ(JamAt(3, 2), "");
    EXPECT_EQ(JamAt(2, 3), "") << "the swapped piece's old cell is not part of the match";
}

}  // namespace
}  // namespace Korvane::obstacles
