// The player's swap: what refuses it, what it costs, the undo, the computer's swaps, mixes, and
// the trial exchange of the move search.
#include <gtest/gtest.h>

#include <functional>

#include "engine/Time.h"
#include "match_support.h"
#include "session/MixOperations.h"

using namespace Korvane;
using Korvane::testing::BoardOptions;
using Korvane::testing::MatchTest;
using Korvane::testing::PutCrate;

namespace {

// Swapping (0, 0) right makes the blue row B B B at x = 1..3; fillers elsewhere.
const std::vector<std::string> kBlueRow = {"- - - - -", "- - - - -", "B R B B -"};
// No swap of (0, 0) and (1, 0) makes anything here.
const std::vector<std::string> kNoMatch = {"- - - - -", "- - - - -", "B R - - -"};

// The pieces in the two swapped cells, kept by address so that a look-alike replacement is not
// taken for the same piece, and the four session counters a swap can change.
struct Snapshot {
    Chip* a;
    Chip* b;
    int moves, events, swaps, movement;
};

class PlayerSwap : public MatchTest {
  protected:
    // The values are matched to the fields by position. The last four are plain ints, so the
    // compiler would not notice two of them changing places.
    Snapshot Take() {
        return {At(0, 0),
                At(1, 0),
                session()->movesCount,
                session()->eventCount,
                session()->swapEvent,
                session()->lastMovementId};
    }
    void ExpectUnchanged(const Snapshot& s) {
        EXPECT_EQ(At(0, 0), s.a);
        EXPECT_EQ(At(1, 0), s.b);
        EXPECT_EQ(session()->movesCount, s.moves);
        EXPECT_EQ(session()->eventCount, s.events);
        EXPECT_EQ(session()->swapEvent, s.swaps);
        EXPECT_EQ(session()->lastMovementId, s.movement);
    }
    // World position of a cell, to compare with the world position of a piece, which is no longer
    // its own cell's while it slides.
    static engine::Vector3 CellPos(int x, int y) { return CellAt(x, y)->transform()->position(); }
};

// One reason to turn a swap down. The table is built before any board exists, so the functions
// look up their cells when they are called instead of holding pointers.
struct Refusal {
    const char* name;
    Limitation limitation;
    // Makes the request one to refuse; the undo puts things back for the checks that follow.
    std::function<void(SessionAssistant*)> make;
    std::function<void(SessionAssistant*)> undo;
};

class SwapRefusals : public PlayerSwap, public ::testing::WithParamInterface<Refusal> {};

}  // namespace

// The board is one where the swap would make a match, so nothing but the condition set by make can
// hold it back. The snapshot is taken before make, and undo must therefore restore every value it
// compares, such as the move count.
TEST_P(SwapRefusals, LeaveEverythingAsItWas) {
    const Refusal& r = GetParam();
    BoardOptions o;
    o.limitation = r.limitation;
    // A map level out of time is lost at once and its board removed; the tournament's clock
    // running out leaves the board in place for a while (the win show).
    if (r.limitation == Limitation::Time) o.level = 0;
    ASSERT_TRUE(StartBoard(kBlueRow, o));
    const Snapshot before = Take();
    r.make(session());
    // Read after make, because one case raises the flag itself and it must then stay up: a refused
    // request may not clear the flag of the swap that is running.
    const bool swapingBefore = session()->swaping;
    session()->SwapByPlayer(At(0, 0), At(1, 0), false, false);
    // Longer than a whole swap out and back, which takes at most 27 frames, so a request that was
    // wrongly accepted or only delayed would have left its traces by now.
    Step(40);
    r.undo(session());
    EXPECT_EQ(session()->swaping, swapingBefore);
    ExpectUnchanged(before);
    EXPECT_EQ(session()->score, 0);
    EXPECT_EQ(At(0, 0)->transform()->localPosition, engine::Vector3(0.f));
}

// The name of each case becomes part of the test name, so it must be unique and free of spaces.
// Cases with an empty undo leave behind nothing that the checks compare. The busy piece at (4, 2)
// takes no part in the swap: one busy piece elsewhere is enough to refuse it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwapRefusals,
    ::testing::Values(
        Refusal{"NotPlaying", Limitation::Moves, [](SessionAssistant* s) { s->isPlaying = false; },
                [](SessionAssistant* s) { s->isPlaying = true; }},
        Refusal{"PlayerMayNotAct", Limitation::Moves, [](SessionAssistant* s) { s->iteraction = false; },
                [](SessionAssistant* s) { s->iteraction = true; }},
        Refusal{"AnotherSwapAnimating", Limitation::Moves, [](SessionAssistant* s) { s->swaping = true; },
                [](SessionAssistant*) {}},
        Refusal{"PieceBeingDestroyed", Limitation::Moves,
                [](SessionAssistant*) { Slot::GetSlot(1, 0)->chip->destroying = true; },
                [](SessionAssistant*) { Slot::GetSlot(1, 0)->chip->destroying = false; }},
        Refusal{"SomethingBusyElsewhere", Limitation::Moves,
                [](SessionAssistant*) { Slot::GetSlot(4, 2)->chip->busy = true; },
                [](SessionAssistant*) { Slot::GetSlot(4, 2)->chip->busy = false; }},
        Refusal{"PieceUnderABlock", Limitation::Moves,
                [](SessionAssistant*) { PutCrate(Slot::GetSlot(1, 0)); }, [](SessionAssistant*) {}},
        Refusal{"NoMovesLeft", Limitation::Moves, [](SessionAssistant* s) { s->movesCount = 0; },
                [](SessionAssistant* s) { s->movesCount = 40; }},
        Refusal{"NoTimeLeft", Limitation::Time, [](SessionAssistant* s) { s->timeLeft = 0.f; },
                [](SessionAssistant*) {}}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(PlayerSwap, ASwapWithoutMatchGoesThereAndBackForNothing) {
    ASSERT_TRUE(StartBoard(kNoMatch));
    const Snapshot before = Take();
    const engine::Vector3 posA = CellPos(0, 0), posB = CellPos(1, 0);
    session()->SwapByPlayer(before.a, before.b, false, false);
    // The flag and both busy marks are up as soon as the call returns, before any frame has run.
    // That is what lets a second request in the same frame be refused.
    EXPECT_TRUE(session()->swaping);
    EXPECT_TRUE(before.a->busy && before.b->busy);

    // Half-way out both pieces are between the cells, each moving towards the other's.
    Step(6);
    const float ax = before.a->transform()->position().x, bx = before.b->transform()->position().x;
    EXPECT_GT(ax, posA.x);
    EXPECT_LT(ax, posB.x);
    EXPECT_GT(bx, posA.x);
    EXPECT_LT(bx, posB.x);

    // Starts at 6 to include the frames already stepped. The bound of 100 ends the loop if the
    // flag is never lowered, and the range check below then fails.
    int frames = 6;
    while (session()->swaping && frames < 100) {
        Step();
        ++frames;
    }
    // Out and back, each the swap duration (0.2 s) of frames.
    EXPECT_GE(frames, 23);
    // Two legs of 0.2 s make 0.4 s, or 24 frames at 60 a second; the window allows a few frames
    // for the turn and the finish.
    EXPECT_LE(frames, 27);
    EXPECT_EQ(At(0, 0), before.a);
    EXPECT_EQ(At(1, 0), before.b);
    EXPECT_EQ(before.a->transform()->position(), posA);
    EXPECT_EQ(before.b->transform()->position(), posB);
    EXPECT_FALSE(before.a->busy || before.b->busy);
    EXPECT_EQ(session()->movesCount, before.moves);
    // A swap that is undone is not counted as a swap, but the attempt still raises eventCount by
    // one.
    EXPECT_EQ(session()->swapEvent, before.swaps);
    EXPECT_EQ(session()->eventCount, before.events + 1);
    // Both pieces got fresh movement numbers on the way out and on the way back.
    EXPECT_EQ(session()->lastMovementId, before.movement + 4);
    SettleQuiet(1.f);
    EXPECT_EQ(session()->score, 0);
    ExpectSettledBoard();
}

TEST_F(PlayerSwap, AKeptSwapCostsOneMoveAndMovesBothPieces) {
    ASSERT_TRUE(StartBoard(kBlueRow));
    const Snapshot before = Take();
    session()->SwapByPlayer(before.a, before.b, false, false);
    ASSERT_TRUE(StepUntil([&] { return !session()->swaping; }, 60));
    EXPECT_EQ(At(1, 0), before.a);
    EXPECT_EQ(At(0, 0), before.b);
    // The move is paid by the time the animation ends, before the match has scored anything.
    EXPECT_EQ(session()->movesCount, before.moves - 1);
    EXPECT_EQ(session()->swapEvent, before.swaps + 1);
    EXPECT_EQ(session()->eventCount, before.events + 1);
    // The moved piece is newer than the one it changed places with... and both are newer than any.
    EXPECT_EQ(before.a->movementID, before.movement + 1);
    // The numbers are handed out in argument order: the first piece gets the next number and the
    // second the one after it.
    EXPECT_EQ(before.b->movementID, before.movement + 2);
    // Matched pieces wait for the solution routine.
    EXPECT_EQ(session()->score, 0);
    ASSERT_TRUE(StepUntil([&] { return session()->score > 0; }, 60));
    // Read as soon as the score leaves zero, so that later matches among refilled pieces cannot
    // add to the 100 for the three blues.
    EXPECT_EQ(session()->score, 100);
    SettleQuiet(1.f);
    // Checked again once the board is quiet: resolving the match must not charge the move a second
    // time.
    EXPECT_EQ(session()->movesCount, before.moves - 1);
    ExpectSettledBoard();
}

TEST_F(PlayerSwap, ASecondRequestWhileOneAnimatesIsDropped) {
    ASSERT_TRUE(StartBoard(kNoMatch));
    const Snapshot before = Take();
    Chip* c = At(3, 2);
    Chip* d = At(4, 2);
    session()->SwapByPlayer(before.a, before.b, false, false);
    Step(3);
    // Comes three frames into the first swap. The wait that follows is long enough to show that
    // the request is dropped and not queued: the second pair never moves and only one event is
    // counted.
    session()->SwapByPlayer(c, d, false, false);
    SettleQuiet(0.5f);
    EXPECT_EQ(At(3, 2), c);
    EXPECT_EQ(At(4, 2), d);
    EXPECT_EQ(session()->eventCount, before.events + 1);
}

TEST_F(PlayerSwap, APieceDestroyedDuringTheAnimationStopsTheSwapForNothing) {
    ASSERT_TRUE(StartBoard(kBlueRow));
    const Snapshot before = Take();
    session()->SwapByPlayer(before.a, before.b, false, false);
    // Four frames in, the pieces are still on the way out, so the swap has not yet been judged or
    // paid for.
    Step(4);
    // Something else (a bomb, say) takes the other piece.
    before.b->DestroyChip();
    Step();
    // One frame is enough for the routine to notice the loss. It must release both the session
    // flag and the surviving piece, or later swaps would be refused for good.
    EXPECT_FALSE(session()->swaping);
    EXPECT_FALSE(before.a->busy);
    // This board would have made a match, so an unchanged count shows that the broken-off swap was
    // not charged, and not merely that nothing matched.
    EXPECT_EQ(session()->movesCount, before.moves);
    EXPECT_EQ(session()->eventCount, before.events);
    EXPECT_EQ(session()->swapEvent, before.swaps);
    // The moved piece was left half-way and goes back to its own cell.
    SettleQuiet(1.f);
    EXPECT_EQ(At(0, 0), before.a);
    EXPECT_EQ(before.a->transform()->localPosition, engine::Vector3(0.f));
    EXPECT_EQ(session()->movesCount, before.moves);
}

TEST_F(PlayerSwap, TheComputerSwapsWithoutMovesAndKeepsASwapThatMatchesNothing) {
    ASSERT_TRUE(StartBoard(kNoMatch));
    const Snapshot before = Take();
    // No moves left and no right to act: either one alone refuses a swap by the player. With both
    // flags of the call set, the swap runs all the same.
    session()->movesCount = 0;
    session()->iteraction = false;
    session()->SwapByPlayer(before.a, before.b, true, true);
    ASSERT_TRUE(StepUntil([&] { return !session()->swaping; }, 60));
    session()->iteraction = true;
    // The same swap goes back when the player makes it; here the pieces stay exchanged although
    // nothing matches.
    EXPECT_EQ(At(1, 0), before.a);
    EXPECT_EQ(At(0, 0), before.b);
    EXPECT_EQ(session()->movesCount, 0) << "the computer's swaps cost the player nothing";
    EXPECT_EQ(session()->swapEvent, before.swaps + 1);
    EXPECT_EQ(session()->eventCount, before.events + 1);
}

TEST_F(PlayerSwap, SwapByMoveTakesThePiecesOfTheTwoCells) {
    ASSERT_TRUE(StartBoard(kBlueRow));
    const Snapshot before = Take();
    Move m;
    m.from = {0, 0};
    m.to = {1, 0};
    session()->SwapByPlayer(m, false, false);
    ASSERT_TRUE(StepUntil([&] { return !session()->swaping; }, 60));
    EXPECT_EQ(At(1, 0), before.a);
    // A move onto an empty cell asks for nothing.
    Slot* empty = CellAt(4, 2);
    Chip* gone = empty->chip;
    // The piece is taken off its cell before its object is destroyed, so the cell is empty when
    // the move below asks for it.
    gone->ParentRemove();
    engine::Destroy(gone->gameObject);
    m.from = {3, 2};
    m.to = {4, 2};
    session()->SwapByPlayer(m, false, false);
    // No step is needed before this check, because an accepted request raises the flag before the
    // call returns.
    EXPECT_FALSE(session()->swaping);
}

// The move search tries swaps on the real board, so a trial must be immediate and leave no trace:
// the same pieces, links, positions and scales, no new movement numbers and no piece set moving.
TEST_F(PlayerSwap, TrialExchangeTwiceGivesTheBoardBackExactly) {
    ASSERT_TRUE(StartBoard(kBlueRow));
    struct Placed {
        Chip* chip;
        engine::Vector3 local, scale;
    };
    std::vector<Placed> before;
    // The final loop compares by position in this list. That works because trials neither add nor
    // remove cells, so Slot::all is walked in the same order both times.
    for (const auto& [c, s] : Slot::all) {
        Chip* chip = s->chip;
        before.push_back({chip, chip->transform()->localPosition, chip->transform()->localScale});
    }
    const int movement = session()->lastMovementId;
    // Right and up are enough to reach each neighbouring pair once; cells at the edge have no
    // neighbour on that side and are skipped. On five by three cells that makes 12 + 10 = 22
    // pairs.
    for (Side d : {Side::Right, Side::Top})
        for (const auto& [c, s] : Slot::all)
            if (Slot* n = (*s)[d]) {
                Move m;
                m.from = s->coord;
                m.to = n->coord;
                Chip* a = s->chip;
                Chip* b = n->chip;
                session()->AnalizSwap(m);
                EXPECT_EQ(n->chip.get(), a);
                EXPECT_EQ(s->chip.get(), b);
                // The link from piece to cell has to follow as well as the one from cell to piece,
                // since code that starts from the piece would otherwise see the old cell.
                EXPECT_EQ(a->slot.get(), n);
                // The exchange is its own inverse: the same move, not a reversed one, puts both
                // pieces back before the next pair is tried.
                session()->AnalizSwap(m);
            }
    size_t i = 0;
    for (const auto& [c, s] : Slot::all) {
        const Placed& p = before[i++];
        EXPECT_EQ(s->chip.get(), p.chip) << c.ToString();
        EXPECT_EQ(p.chip->slot.get(), s);
        EXPECT_EQ(p.chip->transform()->localPosition, p.local) << c.ToString();
        EXPECT_EQ(p.chip->transform()->localScale, p.scale) << c.ToString();
    }
    EXPECT_EQ(session()->lastMovementId, movement);
    // Nothing starts moving because of the trials.
    Step();
    EXPECT_TRUE(Chip::busyList.empty());
    EXPECT_EQ(session()->lastMovementId, movement);
}

// ------------------------------------------------------------------------------------------------
// Mixes
// ------------------------------------------------------------------------------------------------

namespace {

struct MixCase {
    const char* name;
    // The moved piece: the simple bomb at (0, 0) or the colour bomb at (1, 0).
    bool moveTheColourBomb;
    // Passed as both flags of the swap request, as in the test of the computer's swap.
    bool byAI;
};

// Replaces the ColorMix operation with one that only records its two pieces, so the tests see how
// the swap prepares and charges a mix without the mix's own effects on the board or the score.
class Mixes : public PlayerSwap, public ::testing::WithParamInterface<MixCase> {
  protected:
    void SetUp() override {
        PlayerSwap::SetUp();
        // Must come before Register, which would otherwise leave only the recorder to be saved.
        saved = MixOperations::Find("ColorMix");
        MixOperations::Register("ColorMix", [this](Chip* p, Chip* s) {
            calls.push_back({p, s});
            return true;
        });
    }
    // The registry outlives the fixture and the recorder captures this, so leaving it in place
    // would let a later mix write into a destroyed object. If nothing was registered before, the
    // entry is removed instead.
    void TearDown() override {
        if (saved)
            MixOperations::Register("ColorMix", saved);
        else
            MixOperations::Unregister("ColorMix");
        PlayerSwap::TearDown();
    }
    MixOperations::Operation saved;
    std::vector<std::pair<Chip*, Chip*>> calls;
};

}  // namespace

TEST_P(Mixes, OnlyTheMovedPieceSlidesAndTheColourBombRunsTheMix) {
    const MixCase& c = GetParam();
    ASSERT_TRUE(StartBoard({"- - - - -", "- - - - -", "R:SimpleBomb B:ColorBomb - - -"}));
    Chip* bomb = At(0, 0);
    Chip* colour = At(1, 0);
    ASSERT_EQ(colour->chipType, "ColorBomb");
    Chip* moved = c.moveTheColourBomb ? colour : bomb;
    Chip* still = c.moveTheColourBomb ? bomb : colour;
    const engine::Vector3 stillPos = still->transform()->position();
    const engine::Vector3 movedFrom = moved->transform()->position();
    const Snapshot before = Take();
    if (c.byAI) {
        session()->iteraction = false;
        session()->movesCount = 5;
    }
    // Read after the computer's case has set its 5 moves; before.moves would be the wrong base
    // there.
    const int moves = session()->movesCount;

    session()->SwapByPlayer(moved, still, c.byAI, c.byAI);
    Step(6);
    EXPECT_NE(moved->transform()->position(), movedFrom);
    EXPECT_EQ(still->transform()->position(), stillPos) << "the other piece waits";
    ASSERT_TRUE(StepUntil([&] { return !calls.empty(); }, 60));

    ASSERT_EQ(calls.size(), 1u);
    // The order comes from the mix and not from the call: in two of the three cases the simple
    // bomb is passed first, and the colour bomb still arrives as the first argument.
    EXPECT_EQ(calls[0].first, colour) << "the colour bomb leads whichever piece moved";
    EXPECT_EQ(calls[0].second, bomb);
    EXPECT_FALSE(session()->swaping);
    // Two events for a mix, where an ordinary swap raises the count by one.
    EXPECT_EQ(session()->eventCount, before.events + 2);
    EXPECT_EQ(session()->swapEvent, before.swaps + 1);
    // The primary ends in the cell the moved piece went to; the secondary leaves the board whole.
    const int2 target = c.moveTheColourBomb ? int2(0, 0) : int2(1, 0);
    // If the simple bomb moved, the colour bomb stays in (1, 0); if the colour bomb moved, it now
    // belongs to (0, 0), the cell the bomb gave up.
    EXPECT_EQ(colour->slot.get(), CellAt(target.x, target.y));
    EXPECT_EQ(bomb->slot.get(), nullptr);
    EXPECT_TRUE(bomb->destroying);
    if (c.moveTheColourBomb) {
        EXPECT_EQ(At(1, 0), nullptr) << "the colour bomb's own cell is left to refill";
    }
    // The recorder destroys nothing, and bringing the two pieces together earns no points by
    // itself.
    EXPECT_EQ(session()->score, 0);

    // The move is charged 0.3 s later, whoever mixed.
    EXPECT_EQ(session()->movesCount, moves);
    // The two waits lie on either side of the delay: after about 0.25 s nothing is charged, after
    // about 0.35 s exactly one move is. In the computer's case the count goes from 5 to 4, unlike
    // its ordinary swaps, which are free.
    Step(static_cast<int>(0.25f / kDt));
    EXPECT_EQ(session()->movesCount, moves);
    Step(static_cast<int>(0.1f / kDt));
    EXPECT_EQ(session()->movesCount, moves - 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, Mixes,
                         ::testing::Values(MixCase{"PlayerMovesTheBomb", false, false},
                                           MixCase{"PlayerMovesTheColourBomb", true, false},
                                           MixCase{"ComputerMovesTheBomb", false, true}),
                         [](const ::testing::TestParamInfo<MixCase>& info) {
                             return std::string(info.param.name);
                         });
