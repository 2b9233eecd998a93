// The board pass of the match analysis (FindSolutions) finds, in board order, exactly the groups the
// analysis of each cell on its own (MatchAnaliz) finds; and the piece list the groups are kept in.
#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "match_support.h"

using namespace Korvane;
using Korvane::testing::BoardOptions;
using Korvane::testing::kBlue;
using Korvane::testing::kGreen;
using Korvane::testing::kRed;
using Korvane::testing::MatchTest;
using Korvane::testing::RandomBoardRows;

namespace {

// Few colours, so that lines are common; stones, sugar and ultra bombs (never matchable) and
// holes stand in them; special pieces join them.
std::vector<std::string> LineRows(std::mt19937& rng, int w, int h, BoardOptions& o) {
    static const std::vector<const char*> tokens = {"R",
                                                    "G",
                                                    "B",
                                                    "R",
                                                    "G",
                                                    "B",
                                                    "R",
                                                    "G",
                                                    "B",
                                                    "R",
                                                    "G",
                                                    "B",
                                                    "#",
                                                    "X",
                                                    "S",
                                                    "U",
                                                    "R:SimpleBomb",
                                                    "G:HLineBomb",
                                                    "B:Ladybird"};
    return RandomBoardRows(rng, w, h, tokens, 2, o);
}

std::string Describe(const Solution& s) {
    std::string out = "(" + std::to_string(s.x) + "," + std::to_string(s.y) + ") id " + std::to_string(s.id) +
                      " count " + std::to_string(s.count) + " potential " + std::to_string(s.potential) +
                      (s.h ? " h" : "") + (s.v ? " v" : "") + (s.b ? " b" : "") + " [";
    for (const Chip* c : s.chips) out += c->slot ? c->slot->coord.ToString() : "?";
    return out + "]";
}

class BoardPass : public MatchTest, public ::testing::WithParamInterface<std::tuple<FieldTarget, int>> {};

}  // namespace

TEST_P(BoardPass, FindsWhatEachCellsAnalysisFinds) {
    const auto& [target, seed] = GetParam();
    std::mt19937 rng(static_cast<unsigned>(seed));
    BoardOptions o;
    o.target = target;
    ASSERT_TRUE(StartBoard(LineRows(rng, 8, 8, o), o));
    session()->countOfEachTargetCount[kRed] = 3;
    // The board starts without groups: colour it again, so that lines stand on it.
    std::uniform_int_distribution<int> colour(0, 2);
    const int colours[] = {kRed, kGreen, kBlue};
    for (const auto& [c, s] : Slot::all)
        if (Chip* chip = s->chip; chip && chip->IsColored()) chip->id = colours[colour(rng)];
    // Now and then a simple piece of the universal colour, which joins lines of any colour.
    if (seed % 2 == 0)
        for (const auto& [c, s] : Slot::all)
            if (Chip* chip = s->chip; chip && chip->chipType == "SimpleChip" && (c.x + c.y + seed) % 7 == 0) {
                chip->id = Chip::universalColorId;
                break;
            }

    std::vector<std::string> expected;
    for (const auto& [c, s] : Slot::all)
        if (std::optional<Solution> g = session()->MatchAnaliz(s)) expected.push_back(Describe(*g));
    ASSERT_FALSE(expected.empty()) << Drawing();
    std::vector<std::string> found;
    for (const Solution& g : session()->FindSolutions()) found.push_back(Describe(g));
    EXPECT_EQ(found, expected) << Drawing();
    // The pass keeps what it learnt of a board to itself: asked again, it answers the same.
    found.clear();
    for (const Solution& g : session()->FindSolutions()) found.push_back(Describe(g));
    EXPECT_EQ(found, expected);
}

INSTANTIATE_TEST_SUITE_P(Boards, BoardPass,
                         ::testing::Combine(::testing::Values(FieldTarget::Score, FieldTarget::Color,
                                                              FieldTarget::Jam, FieldTarget::Block),
                                            ::testing::Range(1, 7)));

// The pieces change between two passes: the second sees the board as it is then.
TEST_F(MatchTest, ASecondPassSeesTheColoursChangedSinceTheFirst) {
    ASSERT_TRUE(StartBoard({"R G B R", "G B R G", "R R G B"}));
    EXPECT_TRUE(session()->FindSolutions().empty()) << Drawing();
    Slot::GetSlot(2, 0)->chip->id = kRed;
    const std::vector<Solution> all = session()->FindSolutions();
    ASSERT_EQ(all.size(), 3u) << Drawing();
    for (const Solution& g : all) EXPECT_EQ(g.id, kRed);
}

namespace {

struct ListCase {
    const char* name;
    size_t count;  // pieces pushed one by one
    size_t at;     // where three more are inserted
};

class Pieces : public ::testing::TestWithParam<ListCase> {};

}  // namespace

// Around the number held in place: a list that moves to the heap keeps its order, and copies and
// moves keep every piece.
TEST_P(Pieces, KeepOrderThroughInsertCopyAndMove) {
    const ListCase& c = GetParam();
    std::vector<Chip*> pool(32);
    for (size_t i = 0; i < pool.size(); ++i)
        pool[i] = reinterpret_cast<Chip*>(static_cast<uintptr_t>(8 * (i + 1)));
    PieceList list;
    std::vector<Chip*> expected;
    for (size_t i = 0; i < c.count; ++i) {
        list.push_back(pool[i]);
        expected.push_back(pool[i]);
    }
    const std::vector<Chip*> more = {pool[29], pool[30], pool[31]};
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(c.at), more.begin(), more.end());
    expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(c.at), more.begin(), more.end());
    EXPECT_EQ(static_cast<std::vector<Chip*>>(list), expected);
    EXPECT_EQ(list.size(), expected.size());
    EXPECT_EQ(list.front(), expected.front());
    EXPECT_EQ(list.back(), expected.back());

    PieceList copy = list;
    EXPECT_EQ(copy, list);
    PieceList moved = std::move(copy);
    EXPECT_EQ(moved, expected);
    EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): a moved-from list is empty
    PieceList assigned{pool[0]};
    assigned = std::move(moved);
    EXPECT_EQ(assigned, expected);
    assigned.push_back(pool[28]);
    expected.push_back(pool[28]);
    EXPECT_EQ(assigned, expected);
    assigned.clear();
    EXPECT_TRUE(assigned.empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, Pieces,
                         ::testing::Values(ListCase{"Empty", 0, 0}, ListCase{"FitsInPlace", 4, 2},
                                           ListCase{"FillsThePlace", 5, 5}, ListCase{"SpillsOnInsert", 7, 3},
                                           ListCase{"AlreadySpilled", 12, 0}, ListCase{"LongLine", 23, 23}),
                         [](const ::testing::TestParamInfo<ListCase>& i) {
                             return std::string(i.param.name);
                         });
