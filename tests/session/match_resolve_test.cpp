// One resolution pass: overlaps, order, score per size, and which special piece is born where.
#include <gtest/gtest.h>

#include "engine/Time.h"
#include "match_support.h"
#include "pieces/SimpleChip.h"

using namespace Korvane;
using Korvane::testing::BoardOptions;
using Korvane::testing::kBlue;
using Korvane::testing::kGreen;
using Korvane::testing::kRed;
using Korvane::testing::MatchTest;

namespace {

struct SwapShape {
    const char* name;
    std::vector<std::string> rows;
    int2 from;
    Side side;
    // Where the moved red piece ends: the cell the special piece must be born in.
    int2 birth;
    // "" when the group makes no special piece.
    std::string kind;
    int score;
    // The red cells of the group once the swap stands.
    std::vector<int2> group;
    // The shape cannot be drawn one swap short without a line of three already standing in it
    // (a stem of three under the crossing); such a line waits for the next movement.
    bool readyLine = false;
};

class SwapShapes : public MatchTest, public ::testing::WithParamInterface<SwapShape> {};

}  // namespace

// Each board holds one red shape that a single swap completes, with fillers that cannot match.
// The first pass after the swap is checked, before anything falls.
TEST_P(SwapShapes, FirstPassScoresAndMakesThePieceInTheMovedIntoCell) {
    const SwapShape& c = GetParam();
    ASSERT_TRUE(StartBoard(c.rows));
    if (!c.readyLine) {
        ASSERT_TRUE(session()->FindSolutions().empty()) << "ready-made group" << Drawing();
    }

    std::vector<engine::Ref<Chip>> reds;
    Chip* moved = At(c.from.x, c.from.y);
    for (int2 g : c.group)
        if (g != c.birth) reds.emplace_back(At(g.x, g.y));
    const int moves = session()->movesCount;

    PlayerSwap(c.from.x, c.from.y, c.side);
    ASSERT_TRUE(StepUntil([&] { return session()->score > 0; }, 120)) << Drawing();

    EXPECT_EQ(session()->score, c.score);
    EXPECT_EQ(session()->movesCount, moves - 1);
    EXPECT_EQ(session()->swapEvent, 1);
    Chip* born = At(c.birth.x, c.birth.y);
    ASSERT_NE(born, nullptr);
    if (c.kind.empty()) {
        EXPECT_TRUE(born == nullptr || born->chipType == "SimpleChip") << born->chipType;
        // The matched pieces burst where they are.
        for (const auto& r : reds)
            if (r) {
                EXPECT_EQ(dynamic_cast<SimpleChip*>(r->logic)->_target.get(), nullptr);
            }
    } else {
        EXPECT_EQ(born->chipType, c.kind) << Drawing();
        EXPECT_NE(born, moved);
        if (c.kind != "UltraColorBomb") {
            EXPECT_EQ(born->id, kRed);
        }
        EXPECT_TRUE(moved->destroying);
        // The other pieces of the group fly into the new piece's cell.
        for (const auto& r : reds) {
            ASSERT_TRUE(r);
            EXPECT_TRUE(r->destroying);
            EXPECT_EQ(dynamic_cast<SimpleChip*>(r->logic)->_target.get(), CellAt(c.birth.x, c.birth.y));
        }
    }
    SettleQuiet(1.5f);
    ExpectSettledBoard();
}

// Rows are drawn top first on a 7 x 7 board: the top row is y = 6.
INSTANTIATE_TEST_SUITE_P(
    Table, SwapShapes,
    ::testing::Values(SwapShape{"RowOfThree",
                                {"R - R - - - -", "- R - - - - -", "- - - - - - -", "- - - - - - -",
                                 "- - - - - - -", "- - - - - - -", "- - - - - - -"},
                                {1, 5},
                                Side::Top,
                                {1, 6},
                                "",
                                100,
                                {{0, 6}, {1, 6}, {2, 6}}},
                      SwapShape{"RowOfFour",
                                {"R R - R - - -", "- - R - - - -", "- - - - - - -", "- - - - - - -",
                                 "- - - - - - -", "- - - - - - -", "- - - - - - -"},
                                {2, 5},
                                Side::Top,
                                {2, 6},
                                "HLineBomb",
                                200,
                                {{0, 6}, {1, 6}, {2, 6}, {3, 6}}},
                      SwapShape{"ColumnOfFour",
                                {"R - - - - - -", "R - - - - - -", "- R - - - - -", "R - - - - - -",
                                 "- - - - - - -", "- - - - - - -", "- - - - - - -"},
                                {1, 4},
                                Side::Left,
                                {0, 4},
                                "VLineBomb",
                                200,
                                {{0, 6}, {0, 5}, {0, 4}, {0, 3}}},
                      SwapShape{"RowOfFive",
                                {"R R - R R - -", "- - R - - - -", "- - - - - - -", "- - - - - - -",
                                 "- - - - - - -", "- - - - - - -", "- - - - - - -"},
                                {2, 5},
                                Side::Top,
                                {2, 6},
                                "UltraColorBomb",
                                400,
                                {{0, 6}, {1, 6}, {2, 6}, {3, 6}, {4, 6}}},
                      SwapShape{"ColumnOfFive",
                                {"- - - - - - R", "- - - - - - R", "- - - - - R -", "- - - - - - R",
                                 "- - - - - - R", "- - - - - - -", "- - - - - - -"},
                                {5, 4},
                                Side::Right,
                                {6, 4},
                                "UltraColorBomb",
                                400,
                                {{6, 6}, {6, 5}, {6, 4}, {6, 3}, {6, 2}}},
                      SwapShape{"LOfFiveFilledAtTheCorner",
                                {"- - - - - - -", "- R - - - - -", "- - R R - - -", "- R - - - - -",
                                 "- R - - - - -", "- - - - - - -", "- - - - - - -"},
                                {1, 5},
                                Side::Bottom,
                                {1, 4},
                                "SimpleBomb",
                                400,
                                {{1, 4}, {2, 4}, {3, 4}, {1, 3}, {1, 2}}},
                      SwapShape{"TOfFiveFilledAtTheCrossing",
                                {"- R - - - - -", "R - R - - - -", "- R - - - - -", "- R - - - - -",
                                 "- - - - - - -", "- - - - - - -", "- - - - - - -"},
                                {1, 6},
                                Side::Bottom,
                                {1, 5},
                                "SimpleBomb",
                                400,
                                {{0, 5}, {1, 5}, {2, 5}, {1, 4}, {1, 3}}},
                      SwapShape{"TOfSix",
                                {"- - - - - - -", "- - R - - - -", "- R - R R - -", "- - R - - - -",
                                 "- - R - - - -", "- - - - - - -", "- - - - - - -"},
                                {2, 5},
                                Side::Bottom,
                                {2, 4},
                                "Ladybird",
                                800,
                                {{1, 4}, {2, 4}, {3, 4}, {4, 4}, {2, 3}, {2, 2}}},
                      SwapShape{"TOfSeven",
                                {"- - - - - - -", "- - R - - - -", "R R - R R - -", "- - R - - - -",
                                 "- - R - - - -", "- - - - - - -", "- - - - - - -"},
                                {2, 5},
                                Side::Bottom,
                                {2, 4},
                                "CrossBomb",
                                1600,
                                {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {2, 3}, {2, 2}}},
                      SwapShape{"TOfEight",
                                {"- - - - - - -", "- - R - - - -", "R R - R R - -", "- - R - - - -",
                                 "- - R - - - -", "- - R - - - -", "- - - - - - -"},
                                {2, 5},
                                Side::Bottom,
                                {2, 4},
                                "ColorBomb",
                                3200,
                                {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {2, 3}, {2, 2}, {2, 1}},
                                true}),
    [](const ::testing::TestParamInfo<SwapShape>& info) { return std::string(info.param.name); });

TEST_F(MatchTest, ALineCompletedByAFallMakesItsPieceWhereThePieceLandedLast) {
    // The red at (0, 2) falls two cells, the one at (2, 1) one cell: the row of four at the bottom
    // is complete once the first has landed, and its piece is born under the last to land.
    ASSERT_TRUE(StartBoard({"R # - #", ". # R #", ". R . R"}));
    ASSERT_TRUE(StepUntil([&] { return session()->score > 0; }, 300)) << Drawing();
    EXPECT_EQ(session()->score, 200);
    EXPECT_EQ(KindAt(0, 0), "HLineBomb") << Drawing();
    EXPECT_EQ(IdAt(0, 0), kRed);
}

TEST_F(MatchTest, OverlappingGroupsResolveTheRicherAndDropTheRest) {
    // An L of five and the rows and columns through its arms: one group, one bomb, 400 points.
    ASSERT_TRUE(StartBoard({"R R R - -", "R - - - -", "R - - - -", "- - - - -"}));
    std::vector<Solution> all = session()->FindSolutions();
    ASSERT_EQ(all.size(), 5u) << Drawing();
    const int events = session()->eventCount;
    session()->MatchSolutions(all);
    EXPECT_EQ(session()->eventCount, events + 1);
    EXPECT_EQ(session()->score, 400);
    EXPECT_EQ(all.front().count, 5) << "sorted richest first";
    EXPECT_EQ(KindAt(0, 3), "SimpleBomb") << Drawing();
}

TEST_F(MatchTest, SeparateGroupsResolveInOnePassRicherFirst) {
    // A blue row of four and a green column of three: both go in the same pass.
    ASSERT_TRUE(StartBoard({"- - - - G", "- - - - G", "B B B B G", "- - - - -"}));
    std::vector<Solution> all = session()->FindSolutions();
    const int events = session()->eventCount;
    session()->MatchSolutions(all);
    EXPECT_EQ(session()->eventCount, events + 2);
    EXPECT_EQ(session()->score, 300);
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all.front().id, kBlue);
    EXPECT_EQ(KindAt(0, 1) == "HLineBomb" || KindAt(1, 1) == "HLineBomb" || KindAt(2, 1) == "HLineBomb" ||
                  KindAt(3, 1) == "HLineBomb",
              true)
        << Drawing();
    for (int y = 1; y <= 3; ++y) EXPECT_TRUE(At(4, y)->destroying);
}

TEST_F(MatchTest, APassEndsAtAGroupThatCannotMatchAnyMore) {
    ASSERT_TRUE(StartBoard({"- - - - G", "- - - - G", "B B B B G", "- - - - -"}));
    std::vector<Solution> all = session()->FindSolutions();
    // The blue row is the richer group; one of its pieces starts moving before the pass.
    At(1, 1)->destroying = true;
    const int events = session()->eventCount;
    session()->MatchSolutions(all);
    At(1, 1)->destroying = false;
    EXPECT_EQ(session()->eventCount, events + 1) << "the pass counts the group it stopped at";
    EXPECT_EQ(session()->score, 0);
    for (int y = 1; y <= 3; ++y) EXPECT_FALSE(At(4, y)->destroying) << "later groups wait for the next pass";
    for (int x = 0; x < 4; ++x) EXPECT_FALSE(x != 1 && At(x, 1)->destroying);
}

TEST_F(MatchTest, NothingResolvesWhileTheSessionIsNotPlaying) {
    ASSERT_TRUE(StartBoard({"- - - -", "R R R -"}));
    std::vector<Solution> all = session()->FindSolutions();
    ASSERT_FALSE(all.empty());
    session()->isPlaying = false;
    const int events = session()->eventCount;
    session()->MatchSolutions(all);
    EXPECT_EQ(session()->eventCount, events);
    EXPECT_EQ(session()->score, 0);
    EXPECT_FALSE(At(0, 0)->destroying);
}

TEST_F(MatchTest, AGroupWithABunnyIsScoredButMakesNoSpecialPiece) {
    ASSERT_TRUE(StartBoard({"- - - - -", "R R:BunnyChip R R -"}));
    std::vector<Solution> all = session()->FindSolutions();
    session()->MatchSolutions(all);
    EXPECT_EQ(session()->score, 200);
    for (int x = 0; x < 4; ++x) {
        EXPECT_NE(KindAt(x, 0), "HLineBomb") << Drawing();
        EXPECT_TRUE(At(x, 0)->destroying);
    }
}

TEST_F(MatchTest, ScoreDoublesWithEachPieceOnTheMiddlePiece) {
    // A row of seven: 2^(7-3) units, given on the piece at index 3 of the group.
    ASSERT_TRUE(StartBoard({"- - - - - - - -", "R R R R R R R -"}));
    std::optional<Solution> s = session()->MatchAnaliz(CellAt(0, 0));
    ASSERT_TRUE(s);
    std::vector<Solution> one{*s};
    session()->MatchSolutions(one);
    EXPECT_EQ(session()->score, 1600);
    EXPECT_FLOAT_EQ(session()->bombsCount, 16.f);
}

TEST_F(MatchTest, ACascadeResolvesPassByPassAndCostsOneMove) {
    // Swapping the red at (0, 2) right makes a red column; the green above it then falls between
    // two greens for a second group. Generators on top keep every cell fed from above, so pieces
    // fall straight and nothing slides.
    ASSERT_TRUE(StartBoard({"Y* P* Y*", "P G P", "R B O", "B R Y", "G R G"}));
    const int moves = session()->movesCount;
    PlayerSwap(0, 2, Side::Right);
    ASSERT_TRUE(StepUntil([&] { return session()->score > 0; }, 120));
    const long first = engine::Time::frameCount;
    EXPECT_EQ(session()->score, 100);
    ASSERT_TRUE(StepUntil([&] { return session()->score > 100; }, 300)) << Drawing();
    const long second = engine::Time::frameCount;
    // The second group waits for its pieces to land and then for the solution delay.
    EXPECT_GE(second - first, 12);
    EXPECT_GE(session()->score, 200);
    SettleQuiet(1.5f);
    EXPECT_EQ(session()->movesCount, moves - 1);
    EXPECT_EQ(session()->swapEvent, 1);
    ExpectSettledBoard();
}
