// The duel's computer: how it values and picks its moves, the end of a duel, its bar, and the boss.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Animation.h"
#include "engine/World.h"
#include "match_support.h"
#include "pieces/Jam.h"
#include "session/BossAI.h"
#include "session/DuelModeAI.h"
#include "session/DuelTargetPanel.h"

using namespace Korvane;
using Korvane::testing::BoardOptions;
using Korvane::testing::MatchTest;

namespace {

// A move between neighbours in the bottom row. Pick is judged by `potencial` alone; `x` only keeps
// the moves on different cells.
Move At(int potencial, int x) {
    Move m;
    m.from = int2(x, 0);
    m.to = int2(x + 1, 0);
    m.potencial = potencial;
    return m;
}

}  // namespace

TEST(DuelPick, StrengthDecidesHowHighUpTheSortedListTheMoveIs) {
    // Given out of order on purpose, since Pick has to do the sorting.
    const std::vector<Move> moves = {At(5, 0), At(1, 1), At(9, 2), At(3, 3)};  // sorted: 1 3 5 9
    struct Case {
        float d, r;
        int expected;
    } cases[] = {
        {1.f, 0.f, 9},  {1.f, 0.5f, 9}, {1.f, 1.f, 9},  // the strongest always takes the best
        {0.f, 0.f, 3},                                  // index round(0.3 x 3) = 1
        {0.f, 1.f, 9},                                  // the top of the range
        {0.f, 0.5f, 5},                                 // round(0.65 x 3) = 2
        {2.f, 0.f, 9},  {-1.f, 0.f, 3},                 // strength is clamped to 0..1
    };
    for (const Case& c : cases) {
        auto m = DuelModeAI::Pick(moves, c.d, c.r);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->potencial, c.expected) << "d " << c.d << " r " << c.r;
    }
    EXPECT_FALSE(DuelModeAI::Pick({}, 1.f, 0.5f)) << "no move: the turn goes back";
}

// The step is 0.3 x dt in either direction. From 0.5 towards 0 in half a second it is 0.15, giving
// 0.35. A target closer than the step, such as 0.6 from 0.5, is reached exactly and not overshot,
// and a dt of 0 moves nothing.
TEST(DuelPanel, TheBarMovesAtMostThreeTenthsASecond) {
    struct Case {
        float from, to, dt, expected;
    } cases[] = {
        {0.5f, 1.f, 1.f, 0.8f}, {0.5f, 0.6f, 1.f, 0.6f}, {0.5f, 0.f, 0.5f, 0.35f}, {0.3f, 0.9f, 0.f, 0.3f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(DuelTargetPanel::StepTowards(c.from, c.to, c.dt), c.expected)
            << c.from << " -> " << c.to;
}

TEST(BossFigure, PlaysItsHitAndIgnoresASkeletonWithoutOne) {
    engine::World world;
    for (const bool hasHit : {true, false}) {
        engine::GameObject* go = world.CreateGameObject("Ai");
        auto* skeleton = go->AddComponent<engine::SkeletonAnimation>();
        auto data = std::make_shared<engine::SkeletonData>();
        data->AddAnimation("idle", 1.f);
        if (hasHit) data->AddAnimation("hit", 0.4f);
        // Set before OnHit, which needs the data to find out whether a "hit" animation exists.
        skeleton->skeletonData = data;
        auto* boss = go->AddComponent<BossAI>();
        boss->OnHit();
        // Both skeletons have "idle", but nothing here starts it, so track 0 holds "hit" or is
        // empty.
        auto current = skeleton->GetCurrent(0);
        if (hasHit) {
            ASSERT_TRUE(current);
            EXPECT_EQ(current->animation().name, "hit");
        } else {
            EXPECT_FALSE(current) << "a skeleton without \"hit\" does not react";
        }
    }
}

namespace {

class DuelBoard : public MatchTest {
  protected:
    DuelBoard() { FullScene(); }
    // Puts jam on a cell of a running board and links both ways, from slot to jam and from jam to
    // slot. It does not remove jam already there, so a cell that has some must be cleared first.
    static void Paint(int x, int y, const std::string& type) {
        Slot* s = CellAt(x, y);
        auto* go = engine::GameObject::Create("Jam", s->transform());
        Jam* j = go->AddComponent<Jam>();
        j->type = type;
        j->slot = s;
        s->jam = j;
    }
    // A swap has no direction here: the hint list may name either of the two cells first. Tests
    // that care about the direction check `to` separately.
    static bool Same(const Move& m, int2 a, int2 b) {
        return (m.from == a && m.to == b) || (m.from == b && m.to == a);
    }
};

}  // namespace

TEST_F(DuelBoard, AGroupOnTheComputersJamBeatsOneOnThePlayersOnly) {
    // Two swaps make a line of three: one along the top row, one along the bottom row.
    ASSERT_TRUE(StartBoard({"B B Y B -", "R R G R -"}));
    // Rows are written from the top, so y 1 is the blue one. In both rows, swapping x 2 with x 3
    // lines up three equal pieces on x 0 to 2, exactly the painted cells, so the two moves differ
    // in whose jam they use.
    for (int x = 0; x < 3; ++x) {
        Paint(x, 1, "Jam B");
        Paint(x, 0, "Jam A");
    }
    const std::vector<Move> raw = session()->FindHints();
    const std::vector<Move> valued = DuelModeAI::ValueMoves(*session(), raw);
    auto find = [](const std::vector<Move>& list, int y) {
        return std::find_if(list.begin(), list.end(),
                            [y](const Move& m) { return Same(m, int2(2, y), int2(3, y)); });
    };
    ASSERT_NE(find(raw, 1), raw.end());
    ASSERT_NE(find(raw, 0), raw.end());
    // Measured against the raw value of the same move, so the check holds whatever the group
    // itself is worth.
    EXPECT_GE(find(valued, 1)->potencial, find(raw, 1)->potencial + 1000);
    EXPECT_LE(find(valued, 0)->potencial, find(raw, 0)->potencial - 1000);
    // At full strength the random share has no influence, so low, middle and high values must all
    // lead to the same move.
    for (float r : {0.f, 0.4f, 1.f}) {
        auto chosen = DuelModeAI::Pick(valued, 1.f, r);
        ASSERT_TRUE(chosen);
        EXPECT_TRUE(Same(*chosen, int2(2, 1), int2(3, 1))) << "the strongest computer spreads its own jam";
    }
    EXPECT_EQ(IdAt(0, 0), Korvane::testing::kRed) << "valuing puts every trial swap back";
    EXPECT_EQ(IdAt(2, 1), Korvane::testing::kYellow);
}

TEST_F(DuelBoard, APureMixIsTakenOnlyOntoTheComputersCell) {
    // Two bombs of different colours side by side: swapping them lines nothing up, so the move's
    // only worth is the mix.
    ASSERT_TRUE(StartBoard({"- - - -", "R:HLineBomb G:VLineBomb - -"}));
    // Finds and values the moves afresh on each call, because the jam changes between calls.
    auto mixes = [&] {
        std::vector<Move> out;
        for (const Move& m : DuelModeAI::ValueMoves(*session(), session()->FindHints()))
            if (Same(m, int2(0, 0), int2(1, 0))) out.push_back(m);
        return out;
    };
    EXPECT_TRUE(mixes().empty()) << "beside no computer's cell a mix is never chosen";
    // The computer's cell is tried at either end of the swap, so a fixed direction could not pass
    // both rounds.
    for (const int2 b : {int2(0, 0), int2(1, 0)}) {
        for (Slot* s : {CellAt(0, 0), CellAt(1, 0)})
            if (Jam* j = s->jam.get()) {
                // The jam of the previous round has to go, or both cells would be the computer's
                // in the second. Clearing the slot's link as well makes the cell read as bare at
                // once.
                engine::Destroy(j->gameObject);
                s->jam = nullptr;
            }
        Paint(b.x, b.y, "Jam B");
        const auto kept = mixes();
        // The swap may go either way, but only the direction that ends on the computer's cell is
        // kept.
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].to, b) << "the piece is moved onto the computer's cell";
        EXPECT_GE(kept[0].potencial, 10000);
    }
}

TEST_F(DuelBoard, TakingTheLastComputerCellWinsAndTheBoardTurnsToThePlayersJam) {
    BoardOptions o;
    o.target = FieldTarget::Duel;
    auto level = Korvane::testing::BoardLevel({"- - - - -", "R R G R -"}, o);
    // One cell for each side, set in the level data so that the duel starts with them.
    for (SlotSettings& s : *level->slots) {
        if (s.position == int2(0, 0)) s.jam = "Jam A";
        if (s.position == int2(1, 0)) s.jam = "Jam B";
    }
    ASSERT_TRUE(StartLevel(level));
    ASSERT_TRUE(DuelTargetPanel::playerTurn);
    // Moves the red piece from x 3 to x 2 and completes a line on x 0 to 2. The line touches the
    // player's jam at x 0 and so takes x 1, the computer's only cell.
    PlayerSwap(3, 0, Side::Left);
    ASSERT_TRUE(StepUntil([&] { return session()->targetRoutineIsOver; }, 1200));
    EXPECT_TRUE(session()->CheckReachedTheTarget());
    ASSERT_TRUE(StepUntil(
        [&] {
            // An entry without a slot makes the check fail instead of being passed over.
            return std::all_of(Slot::all.begin(), Slot::all.end(),
                               [](const auto& e) { return e.second && Jam::GetType(e.second) == "Jam A"; });
        },
        60))
        << "every cell gets the player's jam";
}

TEST_F(DuelBoard, AComputerWithoutAMoveHandsTheTurnBack) {
    BoardOptions o;
    o.target = FieldTarget::Duel;
    // After the player's line only one piece is left: nothing for the computer to swap.
    auto level = Korvane::testing::BoardLevel({"R R G R"}, o);
    // The player's line will cover x 0 to 2. The computer's cell at x 3 lies outside it, so the
    // computer is not beaten and does get its turn.
    for (SlotSettings& s : *level->slots) {
        if (s.position == int2(0, 0)) s.jam = "Jam A";
        if (s.position == int2(3, 0)) s.jam = "Jam B";
    }
    ASSERT_TRUE(StartLevel(level));
    PlayerSwap(3, 0, Side::Left);
    // The change to false has to be seen first; otherwise the next wait could be satisfied by the
    // player's own turn, before the computer's had begun.
    ASSERT_TRUE(StepUntil([&] { return !session()->iteraction; }, 120)) << "the computer's turn begins";
    // Read after the player's swap has been counted, so an equal number later means that the
    // computer added none.
    const int swaps = session()->swapEvent;
    ASSERT_TRUE(StepUntil([&] { return session()->iteraction; }, 600)) << "and ends";
    EXPECT_TRUE(DuelTargetPanel::playerTurn);
    EXPECT_EQ(session()->swapEvent, swaps) << "no swap was made for the computer";
    // Having no move passes the turn but does not decide the duel.
    EXPECT_FALSE(session()->targetRoutineIsOver);
}
