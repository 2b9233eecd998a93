// The move search: every swap worth making, with its value; the quick judgement of a quiet board
// agrees with trying each swap on the board itself.
#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "match_support.h"

using namespace Korvane;
using Korvane::testing::BoardOptions;
using Korvane::testing::kRed;
using Korvane::testing::MatchTest;
using Korvane::testing::RandomBoardRows;

namespace {

// Every neighbouring pair tried on the board itself, as the search is defined.
std::vector<Move> TryEverySwap(SessionAssistant* session) {
    std::vector<Move> out;
    for (Side d : {Side::Right, Side::Top})
        for (const auto& [c, s] : Slot::all) {
            Slot* n = (*s)[d];
            if (!n || s->block || n->block) continue;
            Chip* a = s->chip;
            Chip* b = n->chip;
            if (!a || !b || a->id == b->id) continue;
            Move m;
            m.from = s->coord;
            m.to = n->coord;
            session->AnalizSwap(m);
            auto sa = session->MatchAnaliz(s);
            auto sb = session->MatchAnaliz(n);
            session->AnalizSwap(m);
            if (sa) m.potencial += sa->potential;
            if (sb) m.potencial += sb->potential;
            if (sa && sb)
                m.solution = sa->potential > sb->potential ? sa : sb;
            else if (sa)
                m.solution = sa;
            else
                m.solution = sb;
            if (Mix::ContainsThisMix(a->chipType, b->chipType)) m.potencial += 100;
            if (m.potencial > 0) out.push_back(m);
        }
    return out;
}

std::string Describe(const Move& m) {
    return m.from.ToString() + "->" + m.to.ToString() + " " + std::to_string(m.potencial) +
           (m.solution ? " group of " + std::to_string(m.solution->count) : " no group");
}

// A random board of the kinds the search meets: four colours, special pieces, a universal piece,
// holes, stones, sugar and walls.
std::vector<std::string> RandomRows(std::mt19937& rng, int w, int h, BoardOptions& o) {
    static const std::vector<const char*> tokens = {"R",           "G",           "B",
                                                    "Y",           "R",           "G",
                                                    "B",           "Y",           "R",
                                                    "G",           "B",           "Y",
                                                    "R",           "G",           "B",
                                                    "Y",           "#",           "X",
                                                    "S",           "U",           "R:SimpleBomb",
                                                    "G:HLineBomb", "B:VLineBomb", "Y:ColorBomb",
                                                    "R:Ladybird",  "G:CrossBomb", "B:BunnyChip"};
    return RandomBoardRows(rng, w, h, tokens, 3, o);
}

// A random board of plain colours (with holes, stones, sugar and walls): every
// group the search finds is one of simple pieces.
std::vector<std::string> PlainRows(std::mt19937& rng, int w, int h, BoardOptions& o) {
    static const std::vector<const char*> tokens = {"R", "G", "B", "Y", "R", "G", "B", "Y",
                                                    "R", "G", "B", "Y", "#", "X", "S"};
    return RandomBoardRows(rng, w, h, tokens, 3, o);
}

struct SearchCase {
    bool plain;
    FieldTarget target;
};

class MoveSearch : public MatchTest, public ::testing::WithParamInterface<std::tuple<SearchCase, int>> {};

}  // namespace

TEST_P(MoveSearch, AgreesWithTryingEverySwapAndLeavesTheBoardAsItWas) {
    const auto& [kind, seed] = GetParam();
    std::mt19937 rng(static_cast<unsigned>(seed));
    BoardOptions o;
    o.target = kind.target;
    const std::vector<std::string> rows = kind.plain ? PlainRows(rng, 8, 8, o) : RandomRows(rng, 8, 8, o);
    ASSERT_TRUE(StartBoard(rows, o));
    // Colours still wanted are worth more.
    session()->countOfEachTargetCount[kRed] = 3;
    // One simple piece takes the universal colour.
    for (const auto& [c, s] : Slot::all)
        if (Chip* chip = s->chip;
            chip && chip->chipType == "SimpleChip" && std::uniform_int_distribution<int>(0, 9)(rng) == 0) {
            chip->id = Chip::universalColorId;
            break;
        }
    ASSERT_TRUE(Chip::busyList.empty());
    std::vector<std::pair<Chip*, engine::Vector3>> before;
    for (const auto& [c, s] : Slot::all)
        if (Chip* chip = s->chip) before.push_back({chip, chip->transform()->localPosition});

    const std::vector<Move> found = session()->FindHints();
    const std::vector<Move> expected = TryEverySwap(session());
    ASSERT_EQ(found.size(), expected.size()) << Drawing();
    for (size_t i = 0; i < found.size(); ++i) {
        const Move& f = found[i];
        const Move& e = expected[i];
        EXPECT_EQ(Describe(f), Describe(e)) << i;
        if (f.solution && e.solution) {
            EXPECT_EQ(f.solution->id, e.solution->id);
            EXPECT_EQ(f.solution->x, e.solution->x);
            EXPECT_EQ(f.solution->y, e.solution->y);
            EXPECT_EQ(f.solution->chips, e.solution->chips);
        }
    }
    size_t i = 0;
    for (const auto& [c, s] : Slot::all)
        if (Chip* chip = s->chip) {
            ASSERT_LT(i, before.size());
            EXPECT_EQ(chip, before[i].first) << c.ToString();
            EXPECT_EQ(chip->transform()->localPosition, before[i].second) << c.ToString();
            ++i;
        }
    // Right-hand swaps come before upward ones.
    bool upward = false;
    for (const Move& m : found) {
        if (m.to.y != m.from.y) upward = true;
        if (upward) {
            EXPECT_NE(m.to.y, m.from.y) << Describe(m);
        }
    }
}

// Mixed boards, and plain ones under each goal whose bonus depends on where a piece stands.
INSTANTIATE_TEST_SUITE_P(Boards, MoveSearch,
                         ::testing::Combine(::testing::Values(SearchCase{false, FieldTarget::Score}),
                                            ::testing::Range(1, 25)));
INSTANTIATE_TEST_SUITE_P(PlainBoards, MoveSearch,
                         ::testing::Combine(::testing::Values(SearchCase{true, FieldTarget::Score},
                                                              SearchCase{true, FieldTarget::Color},
                                                              SearchCase{true, FieldTarget::Jam},
                                                              SearchCase{true, FieldTarget::Biscuit},
                                                              SearchCase{true, FieldTarget::Glass},
                                                              SearchCase{true, FieldTarget::Block},
                                                              SearchCase{true, FieldTarget::SugarDrop}),
                                            ::testing::Range(1, 5)));

TEST_F(MatchTest, MovesOfAKnownBoardInSearchOrder) {
    ASSERT_TRUE(StartBoard({"- - - - -", "G - - - -", "G R R - R", "R G - - -"}));
    std::vector<std::string> got;
    for (const Move& m : session()->FindHints()) got.push_back(Describe(m));
    // Rightwards first, in board order (top row first here): the red at (4,1) completing the row,
    // the green at (1,0) completing the column; then upwards: the red at (0,0) completing the row.
    // Three simple pieces are worth two each.
    EXPECT_EQ(got, (std::vector<std::string>{"(3, 1)->(4, 1) 6 group of 3", "(0, 0)->(1, 0) 6 group of 3",
                                             "(0, 0)->(0, 1) 6 group of 3"}))
        << Drawing();
}

TEST_F(MatchTest, ASwapMakingTwoGroupsCountsBothAndKeepsTheOtherCellsOnATie) {
    // Swapping (0,0) and (1,0) makes a green column and a red column.
    ASSERT_TRUE(StartBoard({"- - - - -", "G R - - -", "G R - - -", "R G - - -"}));
    const std::vector<Move> moves = session()->FindHints();
    ASSERT_EQ(moves.size(), 1u) << Drawing();
    EXPECT_EQ(Describe(moves[0]), "(0, 0)->(1, 0) 12 group of 3");
    ASSERT_TRUE(moves[0].solution);
    EXPECT_EQ(moves[0].solution->id, kRed);
    EXPECT_EQ(moves[0].solution->x, 1);
    EXPECT_EQ(moves[0].solution->y, 0);
}

TEST_F(MatchTest, AMixIsAMoveOfValueHundredWithoutAGroup) {
    ASSERT_TRUE(
        StartBoard({"- - - - -", "- - - - -", "- R:SimpleBomb B:SimpleBomb - -", "- - - - -", "- - - - -"}));
    const std::vector<Move> moves = session()->FindHints();
    ASSERT_EQ(moves.size(), 1u) << Drawing();
    EXPECT_EQ(moves[0].from, int2(1, 2));
    EXPECT_EQ(moves[0].to, int2(2, 2));
    EXPECT_EQ(moves[0].potencial, 100);
    EXPECT_FALSE(moves[0].solution);
}

TEST_F(MatchTest, SpecialPiecesOfOneColourAreNeverOffered) {
    ASSERT_TRUE(
        StartBoard({"- - - - -", "- - - - -", "- R:SimpleBomb R:SimpleBomb - -", "- - - - -", "- - - - -"}));
    EXPECT_TRUE(session()->FindHints().empty()) << Drawing();
}

TEST_F(MatchTest, NoMovesAcrossAWallOrIntoABlockedCell) {
    // Swapping (2,0) and (3,0) would complete R R R; a wall between them, then a crate, forbid it.
    BoardOptions o;
    o.wall_vertical = {{3, 0}};
    ASSERT_TRUE(StartBoard({"- - - - -", "R R B R -"}, o));
    EXPECT_TRUE(session()->FindHints().empty());
    Korvane::testing::PutCrate(CellAt(0, 1));
    EXPECT_TRUE(session()->FindHints().empty());
}
