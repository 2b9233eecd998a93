// Weeds and glass spread after the moves that leave them alone: which cells they take, and which
// moves make them grow, through the session's spreading routines.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/FieldAssistant.h"
#include "board/SlotGravity.h"
#include "pieces/Glass.h"
#include "pieces/Weed.h"
#include "pieces/obstacle_support.h"
#include "profile/AchievementsAssistant.h"
#include "session/BoardCensus.h"

namespace Korvane::obstacles {
namespace {

bool Neighbours(int2 a, int2 b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1; }

// --- the growth step alone ---

class ObstacleWeedGrowTest : public ObstacleTest {
  protected:
    ObstacleWeedGrowTest() { boardOnly = true; }
};

TEST_F(ObstacleWeedGrowTest, AWeedNeverGrowsOntoASpecialPieceSugarABlockOrAnEmptyCell) {
    // The weed's four neighbours: an empty cell above, a bomb left, sugar right, a crate below;
    // the simple pieces only touch it diagonally.
    ASSERT_TRUE(StartBoard({
        "- . -",
        "R:SimpleBomb @Weed S",
        "- @Block -",
    }));
    Weed::seed = 3;
    Weed::Grow();
    EXPECT_EQ(Weed::all.size(), 1u);
    EXPECT_EQ(Weed::seed, 3) << "nothing grew, so the seed is kept";
    EXPECT_EQ(At(0, 1)->chipType, "SimpleBomb");
    EXPECT_EQ(At(2, 1)->chipType, "Sugar");
}

TEST_F(ObstacleWeedGrowTest, GrowthTakesTheSimplePiecesBesideTheWeedsAndStopsWhenNoneIsLeft) {
    ASSERT_TRUE(StartBoard({
        "S - S",
        "X @Weed X",
        "S - S",
    }));
    Weed::seed = 3;
    Weed::Grow();
    // Only (1, 2) and (1, 0) were simple pieces beside the weed.
    EXPECT_EQ(Weed::all.size(), 3u);
    EXPECT_EQ(Weed::seed, 1);
    for (int y : {0, 2}) {
        Weed* w = BlockAt<Weed>(1, y);
        ASSERT_NE(w, nullptr) << y;
        EXPECT_EQ(w->gameObject->name, "New_Weed");
        EXPECT_EQ(w->slot.get(), CellAt(1, y));
        EXPECT_EQ(CellAt(1, y)->chip.get(), nullptr) << "the piece under a new weed goes";
    }
    // A new weed is safe in the event that made it, and takes a hit in the next.
    Weed* fresh = BlockAt<Weed>(1, 2);
    FieldAssistant::main->BlockCrush({1, 2}, false, false);
    EXPECT_FALSE(fresh->destroying);
    ++session()->eventCount;
    FieldAssistant::main->BlockCrush({1, 2}, false, false);
    EXPECT_TRUE(fresh->destroying);
}

TEST_F(ObstacleWeedGrowTest, AWallBetweenAWeedAndAPieceKeepsTheWeedOut) {
    auto level = BoardLevel({"@Weed R"});
    level->wall_vertical->push_back({1, 0});
    ASSERT_TRUE(StartLevel(level));
    Weed::seed = 1;
    Weed::Grow();
    EXPECT_EQ(Weed::all.size(), 1u);
}

class ObstacleGlassGrowTest : public ObstacleTest {
  protected:
    ObstacleGlassGrowTest() { boardOnly = true; }
};

TEST_F(ObstacleGlassGrowTest, GlassGrowsUnderPiecesButNotUnderBlocksOrOtherLayers) {
    BoardOptions o;
    o.target = FieldTarget::Glass | FieldTarget::Biscuit;
    // Beside the glass: a biscuit above, a crate left, a piece right, an empty cell below.
    ASSERT_TRUE(StartBoard(
        {
            "- R+b1 -",
            "@Block R+g R",
            "- . -",
        },
        o));
    ASSERT_EQ(Glass::all.size(), 1u);
    Glass::seed = 3;
    Glass::Grow();
    EXPECT_EQ(Glass::all.size(), 3u);
    EXPECT_EQ(Glass::seed, 1);
    ASSERT_NE(LayerAt<Glass>(2, 1), nullptr);
    EXPECT_NE(At(2, 1), nullptr) << "the piece stays on the new glass";
    EXPECT_NE(LayerAt<Glass>(1, 0), nullptr) << "an empty cell takes glass too";
    EXPECT_EQ(LayerAt<Glass>(0, 1), nullptr);
    EXPECT_EQ(LayerAt<Glass>(1, 2), nullptr);
    EXPECT_EQ(BoardCensus::Glasses(), 3);
}

// --- growth after moves, through the session ---

// The weeds feed the achievements: those are built too.
class ObstacleHazardMoveTest : public ObstacleTest {
  protected:
    ObstacleHazardMoveTest() { parts.profile = true; }
};

TEST_F(ObstacleHazardMoveTest, AWeedGrowsAfterAMoveThatHitNoWeedAndNotAfterOneThatHitAWeed) {
    // Move 1 (the red at (3, 4) up) matches beside the weed in the corner; move 2 (the blue at
    // (2, 0) right) matches far from the other weed; the blues in column 1 keep a move for after.
    ASSERT_TRUE(StartBoard({
        "@Weed R R - - -",
        "- - - R - -",
        "B - - - - -",
        "- B - - - -",
        "- B - - - -",
        "G G B G P @Weed",
    }));
    ASSERT_EQ(Weed::all.size(), 2u);

    PlayerSwap(3, 4, Side::Top);
    SettleQuiet();
    EXPECT_EQ(session()->swapEvent, 1);
    EXPECT_EQ(BlockAt<Weed>(0, 5), nullptr) << "the match beside it took the weed";
    EXPECT_EQ(Weed::all.size(), 1u) << "a move that hit a weed grows none";

    PlayerSwap(2, 0, Side::Right);
    SettleQuiet();
    EXPECT_EQ(session()->swapEvent, 2);
    ASSERT_EQ(Weed::all.size(), 2u) << "one weed grows after a move that hit none";
    for (Weed* w : Weed::all) EXPECT_TRUE(w->slot->coord == int2(5, 0) || Neighbours(w->slot->coord, {5, 0}));
    EXPECT_EQ(BoardCensus::Weeds(), 2);
}

TEST_F(ObstacleHazardMoveTest, AnUndoneSwapGrowsNothing) {
    ASSERT_TRUE(StartBoard({
        "- - - - -",
        "- - - - @Weed",
        "G G B G P",
    }));
    // Two fillers that make no match: the swap is taken back.
    PlayerSwap(0, 2, Side::Right);
    SettleQuiet();
    EXPECT_EQ(session()->swapEvent, 0);
    EXPECT_EQ(Weed::all.size(), 1u);
}

TEST_F(ObstacleHazardMoveTest, OnceTheLastWeedIsGoneTheWeedsAreNoLongerWatched) {
    ASSERT_TRUE(StartBoard({
        "- - -",
        "- @Weed -",
        "G G B G",
    }));
    SettleQuiet();
    AchievementsAssistant* achievements = AchievementsAssistant::main;
    ASSERT_NE(achievements, nullptr);
    const int cupcakes = achievements->GetCurrentCount("collect_cupcake");
    // A move whose cascade takes the last weed.
    ++session()->swapEvent;
    ++session()->eventCount;
    FieldAssistant::main->BlockCrush({1, 1}, false, false);
    SettleQuiet();
    EXPECT_TRUE(Weed::all.empty());
    EXPECT_EQ(achievements->GetCurrentCount("collect_cupcake"), cupcakes + 1) << "each weed counts once";
    // Two more moves: a watching routine would have caught up with them.
    for (int i = 0; i < 2; ++i) {
        ++session()->swapEvent;
        SettleQuiet();
    }
    EXPECT_LT(Weed::lastWeedCrush, session()->swapEvent);
}

TEST_F(ObstacleHazardMoveTest, AMoveThatCrushesGlassStopsTheGlassButNotTheWeeds) {
    BoardOptions o;
    o.target = FieldTarget::Glass;
    // Move 1 (the red at (3, 4) up) crushes the glass at (1, 5); move 2 (the blue at (2, 0)
    // right) touches neither glass nor weed.
    ASSERT_TRUE(StartBoard(
        {
            "- R+g R - - -",
            "- - - R - -",
            "B - - - - -",
            "- B - - - -",
            "- B - - - -+g",
            "G G B G P @Weed",
        },
        o));
    ASSERT_EQ(Glass::all.size(), 2u);

    PlayerSwap(3, 4, Side::Top);
    SettleQuiet();
    EXPECT_EQ(LayerAt<Glass>(1, 5), nullptr);
    EXPECT_EQ(Glass::all.size(), 1u) << "no glass grows after a move that crushed glass";
    EXPECT_EQ(Weed::all.size(), 2u) << "the weeds were not hit, so one grew";

    PlayerSwap(2, 0, Side::Right);
    SettleQuiet();
    ASSERT_EQ(Glass::all.size(), 2u);
    EXPECT_EQ(Weed::all.size(), 3u);
    Glass* grown = nullptr;
    for (Glass* g : Glass::all)
        if (g->slot->coord != int2(5, 1)) grown = g;
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(Neighbours(grown->slot->coord, {5, 1}));
    EXPECT_EQ(grown->gameObject->name, "New_Glass");
    EXPECT_EQ(BoardCensus::Glasses(), 2);
}

}  // namespace
}  // namespace Korvane::obstacles
