// What the analysis of one cell finds: shapes, flags, the order of the pieces, holes and walls,
// the universal colour.
#include <gtest/gtest.h>

#include "match_support.h"

using namespace Korvane;
using Korvane::testing::BoardOptions;
using Korvane::testing::kBlue;
using Korvane::testing::kRed;
using Korvane::testing::MatchTest;

namespace {

// Checks the search for a group of equal pieces through one cell, on small boards drawn as rows of
// text. StartBoard builds the drawing, MatchAnaliz is asked about a cell, and the Solution it may
// return is compared with the expected colour, size, flags and order. The shape table covers
// lines, crossings and what breaks them; later tests add special pieces and the scan of the whole
// board. A case marked as not present is checked for that alone, so its remaining expectations do
// not matter.
struct ShapeCase {
    const char* name;
    std::vector<std::string> rows;
    int2 cell;
    bool present;
    bool h, v;
    // The pieces in the order of the group, by the cells they stand on.
    std::vector<int2> chips;
    std::vector<int2> wallsLeftOf = {};
};

// Keeps the order of the group, which the shape cases compare. A piece without a slot becomes
// int2::Null, so it shows up as a mismatch and no null slot is followed.
std::vector<int2> CellsOf(const Solution& s) {
    std::vector<int2> out;
    for (Chip* c : s.chips) out.push_back(c->slot ? c->slot->coord : int2::Null);
    return out;
}

class MatchAnalysis : public MatchTest, public ::testing::WithParamInterface<ShapeCase> {};

}  // namespace

TEST_P(MatchAnalysis, FindsTheGroupThroughTheCell) {
    const ShapeCase& c = GetParam();
    BoardOptions o;
    o.wall_vertical = c.wallsLeftOf;
    ASSERT_TRUE(StartBoard(c.rows, o));
    // A wall clears the link to the neighbour. Without this check the wall case would also pass on
    // a board where no wall was built.
    for (int2 w : c.wallsLeftOf) ASSERT_EQ((*CellAt(w.x, w.y))[Side::Left], nullptr) << "wall missing";

    const std::optional<Solution> s = session()->MatchAnaliz(CellAt(c.cell.x, c.cell.y));
    ASSERT_EQ(s.has_value(), c.present) << Drawing();
    if (!s) return;
    // h and v tell which directions hold a line as seen from this cell: the L asked at its arm (1,
    // 2) has only one red in that column, so v is false and the count is 3, not 5.
    EXPECT_EQ(s->h, c.h);
    EXPECT_EQ(s->v, c.v);
    EXPECT_FALSE(s->q);
    EXPECT_FALSE(s->b);
    EXPECT_EQ(s->count, static_cast<int>(c.chips.size()));
    EXPECT_EQ(s->x, c.cell.x);
    EXPECT_EQ(s->y, c.cell.y);
    EXPECT_EQ(s->id, kRed);
    // The order is the cell itself, then outwards to the right, left, up and down. For the column
    // asked at (0, 1) that gives (0, 1), (0, 2), (0, 3) and last (0, 0).
    EXPECT_EQ(CellsOf(*s), c.chips);
    // Two points a simple piece (itself, plus its own weight of 1), nothing else on these boards.
    EXPECT_EQ(s->potential, 2 * s->count);
}

// Boards are drawn top row first; y grows upwards, so the bottom row is y = 0.
INSTANTIATE_TEST_SUITE_P(
    Shapes, MatchAnalysis,
    ::testing::Values(
        ShapeCase{"RowOfThreeFromTheMiddle",
                  {"- - - -", "R R R -"},
                  {1, 0},
                  true,
                  true,
                  false,
                  {{1, 0}, {2, 0}, {0, 0}}},
        ShapeCase{"RowOfThreeFromTheEnd",
                  {"- - - -", "R R R -"},
                  {0, 0},
                  true,
                  true,
                  false,
                  {{0, 0}, {1, 0}, {2, 0}}},
        ShapeCase{"ColumnOfFourAboveAndBelow",
                  {"R -", "R -", "R -", "R -"},
                  {0, 1},
                  true,
                  false,
                  true,
                  {{0, 1}, {0, 2}, {0, 3}, {0, 0}}},
        ShapeCase{"LFromTheCorner",
                  {"R R R", "R - -", "R - -"},
                  {0, 2},
                  true,
                  true,
                  true,
                  {{0, 2}, {1, 2}, {2, 2}, {0, 1}, {0, 0}}},
        ShapeCase{"LFromAnArmIsAPlainLine",
                  {"R R R", "R - -", "R - -"},
                  {1, 2},
                  true,
                  true,
                  false,
                  {{1, 2}, {2, 2}, {0, 2}}},
        ShapeCase{"TFromTheCrossing",
                  {"R R R", "- R -", "- R -"},
                  {1, 2},
                  true,
                  true,
                  true,
                  {{1, 2}, {2, 2}, {0, 2}, {1, 1}, {1, 0}}},
        ShapeCase{"PlusFromTheCentre",
                  {"- R -", "R R R", "- R -"},
                  {1, 1},
                  true,
                  true,
                  true,
                  {{1, 1}, {2, 1}, {0, 1}, {1, 2}, {1, 0}}},
        ShapeCase{"TwoByTwoIsNoGroup", {"- - - -", "- R R -", "- R R -"}, {1, 0}, false, false, false, {}},
        ShapeCase{"AHoleBreaksTheLine", {"- - - - -", "R R # R R"}, {1, 0}, false, false, false, {}},
        ShapeCase{"AnEmptyCellBreaksTheLine", {"- - - - -", "R R . R R"}, {1, 0}, false, false, false, {}},
        ShapeCase{"AWallDoesNotBreakTheLine",
                  {"- - - -", "R R R -"},
                  {0, 0},
                  true,
                  true,
                  false,
                  {{0, 0}, {1, 0}, {2, 0}},
                  {{1, 0}, {2, 0}}},
        ShapeCase{"AnotherColourStopsTheWalk", {"- - - - -", "R R B R R"}, {0, 0}, false, false, false, {}}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST_F(MatchTest, AGroupWithABunnyIsFlaggedAndStillFound) {
    ASSERT_TRUE(StartBoard({"- - - -", "R R:BunnyChip R -"}));
    const auto s = session()->MatchAnaliz(CellAt(0, 0));
    ASSERT_TRUE(s) << Drawing();
    EXPECT_EQ(s->count, 3);
    // The flag comes from the piece at (1, 0), which still counts as red: the three form one
    // group.
    EXPECT_TRUE(s->b);
}

TEST_F(MatchTest, UnmatchablePiecesAreNoGroupAndEndTheWalk) {
    // A sugar piece holds no colour and no stone matches: neither starts nor extends a line.
    ASSERT_TRUE(StartBoard({"- - - - -", "R R S R R", "X - - - -"}));
    // Only (0, 1) and (1, 1) are joined, since the sugar at (2, 1) cuts off the reds to its right;
    // two are too few.
    EXPECT_FALSE(session()->MatchAnaliz(CellAt(1, 1)));
    EXPECT_FALSE(session()->MatchAnaliz(CellAt(2, 1)));
    EXPECT_FALSE(session()->MatchAnaliz(CellAt(0, 0)));
    // A null cell is an accepted input and gives no group.
    EXPECT_FALSE(session()->MatchAnaliz(nullptr));
}

TEST_F(MatchTest, APieceBeingDestroyedTakesNoPartInALine) {
    ASSERT_TRUE(StartBoard({"- - - -", "R R R -"}));
    ASSERT_TRUE(session()->MatchAnaliz(CellAt(0, 0)));
    // With (2, 0) out, two reds are left and the line found just before is gone.
    At(2, 0)->destroying = true;
    EXPECT_FALSE(session()->MatchAnaliz(CellAt(0, 0)));
    At(2, 0)->destroying = false;
}

namespace {

struct UniversalCase {
    const char* name;
    std::vector<std::string> rows;
    int expectedColour;
    int expectedCount;
};

class UniversalColour : public MatchTest, public ::testing::WithParamInterface<UniversalCase> {};

}  // namespace

// The universal piece stands at (2, 0) in every board: two red on its left, blue above it.
TEST_P(UniversalColour, TakesTheRicherColourAndTheEarlierOnATie) {
    const UniversalCase& c = GetParam();
    ASSERT_TRUE(StartBoard(c.rows));
    Chip* u = At(2, 0);
    ASSERT_NE(u, nullptr);
    // The piece is drawn red and gets the universal id only now, so the row offers two reds and
    // the column two or three blues.
    u->id = Chip::universalColorId;

    const auto s = session()->MatchAnaliz(CellAt(2, 0));
    ASSERT_TRUE(s) << Drawing();
    EXPECT_EQ(s->id, c.expectedColour);
    // The universal piece counts for either colour. Two blues above make 3 against 3 and red is
    // taken; three blues make 4 against 3 and blue wins.
    EXPECT_EQ(s->count, c.expectedCount);
    EXPECT_EQ(u->id, Chip::universalColorId) << "the colour tried must be given back";

    // Other pieces of any colour extend a line through a universal piece too.
    const auto fromLeft = session()->MatchAnaliz(CellAt(0, 0));
    ASSERT_TRUE(fromLeft);
    EXPECT_EQ(fromLeft->id, kRed);
    // Asked from the red end, the line is red with 3 pieces even on the board where blue wins from
    // the universal piece.
    EXPECT_EQ(fromLeft->count, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UniversalColour,
    ::testing::Values(UniversalCase{"TieGoesToRed", {"- - B -", "- - B -", "R R R -"}, kRed, 3},
                      UniversalCase{
                          "LongerBlueWins", {"- - B -", "- - B -", "- - B -", "R R R -"}, kBlue, 4}),
    [](const ::testing::TestParamInfo<UniversalCase>& info) { return std::string(info.param.name); });

TEST_F(MatchTest, FindSolutionsSeesALineOnceFromEachOfItsCells) {
    ASSERT_TRUE(StartBoard({"- - - - -", "- - - - -", "R R R R -"}));
    const std::vector<Solution> all = session()->FindSolutions();
    // Each of the four cells reports the whole line itself; the list is not reduced to one entry
    // per line.
    ASSERT_EQ(all.size(), 4u) << Drawing();
    for (const Solution& s : all) {
        EXPECT_EQ(s.count, 4);
        std::vector<int2> cells = CellsOf(s);
        // The groups start at different cells, the one from (1, 0) giving 1, 2, 3, 0 by x, so they
        // are sorted before the comparison; x alone is enough within one row.
        std::sort(cells.begin(), cells.end(), [](int2 a, int2 b) { return a.x < b.x; });
        EXPECT_EQ(cells, (std::vector<int2>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    }
}
