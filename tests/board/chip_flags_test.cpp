/*
 * Drives single pieces on tiny boards and checks how their flags, covering blocks, clips and score
 * calls act on the rest of the game. The tests build a level, start it through the fixture and,
 * where an effect needs time, advance it with Step or Settle before looking. Chip::busyList,
 * Chip::gravityBlockers and SessionAssistant::main are shared by the whole board, so a flag set on
 * one piece can hold up cells and checks far from it. The parameterised suite reuses the same
 * fixture to weigh one piece under different goals.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "board/Chip.h"
#include "board/FieldAssistant.h"
#include "board/Slot.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "session/SessionAssistant.h"
#include "support/GameTest.h"
#include "support/TestBlock.h"

using namespace Korvane;

namespace {

class ChipFlags : public GameTest {
  protected:
    ChipFlags() { BoardAndSessionOnly(); }
    void SetUp() override {
        // Set before the base SetUp runs, so that whatever the base decides from this flag already
        // sees it.
        boardOnly = true;
        GameTest::SetUp();
        TestBlock::Register();
    }
    // Counts the entries instead of searching for one, so a piece listed twice shows up as 2.
    static long Listed(const std::vector<Chip*>& list, Chip* c) {
        return std::count(list.begin(), list.end(), c);
    }
    // A row of w resting simple pieces.
    void StartRow(int w, FieldTarget target = FieldTarget::Score) {
        auto level = PlainLevel(w, 1);
        level->target = target;
        for (auto& s : *level->slots) s.chip = "SimpleChip";
        // ASSERT_TRUE only works in a function returning void, and a failure leaves this helper
        // alone, not the test that called it.
        ASSERT_TRUE(StartLevel(level));
        Settle();
    }
};

}  // namespace

TEST_F(ChipFlags, BusyAndGravityListEachPieceOnce) {
    StartRow(2);
    Chip* a = ChipAt(0, 0);
    Chip* b = ChipAt(1, 0);
    a->busy = true;
    // Writing the same value again must not add a second entry; the size of 2 below would become
    // 3.
    a->busy = true;
    b->busy = true;
    EXPECT_EQ(Listed(Chip::busyList, a), 1);
    EXPECT_EQ(Chip::busyList.size(), 2u);
    EXPECT_TRUE(a->busy);
    a->busy = false;
    a->busy = false;
    EXPECT_EQ(Listed(Chip::busyList, a), 0);
    EXPECT_FALSE(a->busy);
    // One busy piece is enough to keep CanIWait false: a is free by now, but b is still listed.
    EXPECT_FALSE(SessionAssistant::main->CanIWait());
    b->busy = false;
    EXPECT_TRUE(SessionAssistant::main->CanIWait());

    EXPECT_TRUE(a->gravity);
    // This list works the other way round from busyList: a piece enters it when the flag goes to
    // false and leaves it when the flag returns to true.
    a->gravity = false;
    a->gravity = false;
    EXPECT_EQ(Listed(Chip::gravityBlockers, a), 1);
    a->gravity = true;
    EXPECT_TRUE(Chip::gravityBlockers.empty());
}

TEST_F(ChipFlags, ADestroyedPieceLeavesBothLists) {
    StartRow(2);
    Chip* a = ChipAt(0, 0);
    a->busy = true;
    a->gravity = false;
    // Both flags are still set here, so it is the destruction that has to take the piece off the
    // lists. They hold raw pointers, and an entry left behind would outlive its piece.
    engine::Destroy(a->gameObject);
    Step();
    EXPECT_TRUE(Chip::busyList.empty());
    EXPECT_TRUE(Chip::gravityBlockers.empty());
    EXPECT_EQ(ChipAt(0, 0), nullptr);
}

TEST_F(ChipFlags, APieceWithGravityOffHoldsEveryGenerator) {
    auto level = PlainLevel(2, 1);
    // Cell (0, 0) starts empty and has only its generator to fill it. The piece that holds it back
    // stands in the other column, which shows that the hold covers the whole board.
    Cell(*level, 0, 0).generator = true;
    Cell(*level, 1, 0).chip = "SimpleChip";
    ASSERT_TRUE(StartLevel(level));
    ChipAt(1, 0)->gravity = false;
    // Sixty frames without a new piece mean a real hold, since two frames are enough once gravity
    // is back on.
    Step(60);
    EXPECT_EQ(ChipAt(0, 0), nullptr);
    ChipAt(1, 0)->gravity = true;
    Step(2);
    EXPECT_NE(ChipAt(0, 0), nullptr);
}

TEST_F(ChipFlags, APieceWithoutACellDestroysItselfOnceFreeToAct) {
    StartRow(3);
    // Held through a Ref because the object goes away during the test; the Ref then tests false,
    // where a raw pointer would dangle.
    engine::Ref<Chip> lost = ChipAt(1, 0);
    lost->ParentRemove();
    EXPECT_EQ(ChipAt(1, 0), nullptr);

    // Not while the session is not playing, and not while busy.
    SessionAssistant::main->isPlaying = false;
    Step(10);
    EXPECT_FALSE(lost->destroying);
    SessionAssistant::main->isPlaying = true;
    lost->busy = true;
    Step(10);
    EXPECT_FALSE(lost->destroying);
    lost->busy = false;
    Step();
    EXPECT_TRUE(lost->destroying);
    // The destroying flag comes first and the object disappears some frames later. The limit of
    // 120 keeps a piece that never goes from hanging the test.
    for (int i = 0; i < 120 && lost; ++i) Step();
    EXPECT_FALSE(lost);
}

TEST_F(ChipFlags, ARestingPieceIsMatchableWhileNothingMoves) {
    auto level = PlainLevel(3, 2);
    Cell(*level, 0, 0).chip = "SimpleChip";
    Cell(*level, 1, 0).chip = "Stone";
    Cell(*level, 2, 0).chip = "SimpleChip";
    Cell(*level, 2, 1).generator = true;  // feeds (2, 1) and (2, 0): not in shadow
    ASSERT_TRUE(StartLevel(level));
    Step();
    ChipAt(2, 1)->busy = true;  // hold the column
    Chip* a = ChipAt(0, 0);
    Chip* c = ChipAt(2, 0);
    // Beside the empty, shadowed (0, 1): only the moving board matters.
    ChipAt(2, 1)->busy = false;
    Settle();
    EXPECT_TRUE(a->IsMatcheble());
    EXPECT_FALSE(ChipAt(1, 0)->IsMatcheble());  // stones never match

    // Something moves and a fed, empty neighbour waits to be filled: not matchable.
    Slot* above = Slot::GetSlot(2, 1);
    Chip* top = above->chip;
    // The piece is taken out of its cell first and then destroyed at once. No frame passes in
    // between, so the generator cannot refill (2, 1) before the checks.
    top->ParentRemove();
    engine::DestroyImmediate(top->gameObject);
    // Any busy piece counts as movement, so a can play that part while c is the piece being asked.
    // Once a is free, the empty cell above c no longer matters.
    a->busy = true;
    EXPECT_FALSE(c->IsMatcheble());
    a->busy = false;
    EXPECT_TRUE(c->IsMatcheble());
    c->destroying = true;
    EXPECT_FALSE(c->IsMatcheble());
    c->destroying = false;
}

namespace {
// One row of the weighing table. The expected number is the sum of a base of 1, the piece's own
// weight, and the extras for goal and blocks: two blocked neighbours give 1 + 1 + 2 * 20 = 42, and
// a wanted colour gives 1 + 1 + 10 = 12.
struct PotentialCase {
    const char* name;
    FieldTarget target;
    const char* piece;
    int blocks;  // straight neighbours covered by a block
    int expected;
};
const PotentialCase kPotentialCases[] = {
    {"ScoreSimple", FieldTarget::Score, "SimpleChip", 0, 2},          // 1 + own weight 1
    {"ScoreSimpleBlocked", FieldTarget::Score, "SimpleChip", 2, 42},  // + 20 per blocked neighbour
    {"ColourSimple", FieldTarget::Color, "SimpleChip", 0, 12},        // + 10 while its colour is wanted
    {"StoneStone", FieldTarget::Stone, "Stone", 0, 106},              // 1 + 5 (goal open) + 100
    {"BunnyBunny", FieldTarget::Bunny, "BunnyChip", 0, 106},          // 1 + 5 + 100
    {"ScoreStone", FieldTarget::Score, "Stone", 0, 2},                // no stone goal: weight 1
    {"JamSimple", FieldTarget::Jam, "SimpleChip", 0, 102},            // + 100: its cell has no jam yet
};
class ChipPotential : public ChipFlags, public ::testing::WithParamInterface<PotentialCase> {};
}  // namespace

TEST_P(ChipPotential, PotentialWeighsGoalsAndNeighbouringBlocks) {
    const PotentialCase& c = GetParam();
    auto level = PlainLevel(3, 3);
    level->target = c.target;
    Cell(*level, 1, 1).chip = c.piece;
    for (int x = 0; x < 3; ++x) Cell(*level, x, 0).chip = "SimpleChip";  // holds it up
    // The left neighbour is covered first and the right one only from a count of 2, so the table
    // can ask for 0, 1 or 2 blocks.
    if (c.blocks > 0) Cell(*level, 0, 1).block_type = "TestBlock";
    if (c.blocks > 1) Cell(*level, 2, 1).block_type = "TestBlock";
    ASSERT_TRUE(StartLevel(level));
    SessionAssistant& s = *SessionAssistant::main;
    Chip* chip = ChipAt(1, 1);
    ASSERT_NE(chip, nullptr);
    // The remaining counts are open in every case, whatever the target. ScoreStone still expects
    // 2, so it is the level's target and not an open count that brings the extra weight.
    if (chip->IsColored()) s.countOfEachTargetCount[chip->id] = 3;
    s.stoneCountRemain = 2;
    s.bunnyCountRemain = 2;
    EXPECT_EQ(chip->GetPotencial(), c.expected) << c.piece << " with target " << static_cast<int>(c.target);
}

INSTANTIATE_TEST_SUITE_P(ChipFlags, ChipPotential, ::testing::ValuesIn(kPotentialCases),
                         [](const ::testing::TestParamInfo<PotentialCase>& i) {
                             // The returned text becomes part of the test's name, so gtest needs
                             // it to be unique and made of letters, digits and underscores only.
                             return std::string(i.param.name);
                         });

TEST_F(ChipFlags, APieceUnderABlockThatHoldsItSurvivesAndTheBlockTakesTheHit) {
    auto level = PlainLevel(2, 1);
    Cell(*level, 0, 0).chip = "SimpleChip";
    Cell(*level, 0, 0).block_type = "TestBag";
    Cell(*level, 1, 0).chip = "SimpleChip";
    ASSERT_TRUE(StartLevel(level));
    Settle();
    auto* bag = dynamic_cast<TestBlock*>(Slot::GetSlot(0, 0)->block.get());
    // The cast gives null if the cell has no block or one of another class, and the lines below
    // dereference it.
    ASSERT_NE(bag, nullptr);
    EXPECT_TRUE(bag->initialized);
    EXPECT_EQ(bag->slot.get(), Slot::GetSlot(0, 0));
    Chip* held = ChipAt(0, 0);
    ASSERT_NE(held, nullptr);
    held->DestroyChip();
    // DestroyChip on a covered piece is passed on to the block as one forced hit, and the piece
    // itself never enters the destroying state.
    EXPECT_EQ(bag->forcedHits, 1);
    EXPECT_FALSE(held->destroying);
    Settle();
    EXPECT_EQ(ChipAt(0, 0), held);

    // An indestructible piece ignores the call altogether.
    Chip* other = ChipAt(1, 0);
    other->destroyable = false;
    other->DestroyChip();
    EXPECT_FALSE(other->destroying);
}

TEST_F(ChipFlags, ClipsPlayForTheirLengthAndLoopUntilReplaced) {
    StartRow(1);
    Chip* c = ChipAt(0, 0);
    const float death = c->ClipLength("death");
    ASSERT_GT(death, 0.f);
    c->Play("death");
    EXPECT_TRUE(c->IsPlaying("death"));
    EXPECT_TRUE(c->IsPlaying());
    // The cast drops a fraction of a frame, so two more frames are added to carry the clip past
    // its end.
    Step(static_cast<int>(death / kDt) + 2);
    EXPECT_FALSE(c->IsPlaying("death"));

    c->Play("hint", true);
    // A clip played with the loop argument has no end of its own; it runs until Stop or another
    // clip replaces it.
    Step(200);
    EXPECT_TRUE(c->IsPlaying("hint"));
    c->Stop();
    EXPECT_EQ(c->current_clip, "basic");
    EXPECT_FALSE(c->IsPlaying("hint"));
    // A clip the template does not have is ignored.
    c->Play("no_such_clip");
    EXPECT_FALSE(c->IsPlaying("no_such_clip"));
    // After Stop, "basic" is the name of the current clip but does not count as playing, and the
    // unknown name has not changed that.
    EXPECT_FALSE(c->IsPlaying("basic"));
}

TEST_F(ChipFlags, ScoreRoundsHalvesToEvenAndFillsTheBombGauge) {
    StartRow(1);
    Chip* c = ChipAt(0, 0);
    SessionAssistant& s = *SessionAssistant::main;
    struct Case {
        float units;
        int points;
    };
    // A unit is worth 100 points. 0.005 gives 0.5 and rounds to 0, 0.015 gives 1.5 and rounds to
    // 2, and 0.025 gives 2.5 and rounds to 2 as well.
    for (const Case k : {Case{1.f, 100}, Case{0.3f, 30}, Case{0.005f, 0}, Case{0.015f, 2}, Case{0.025f, 2}}) {
        const int before = s.score;
        const float gauge = s.bombsCount;
        c->SetScore(k.units);
        EXPECT_EQ(s.score - before, k.points) << k.units;
        // The gauge takes the raw units, not the rounded points: 0.005 scores nothing and still
        // fills it by 0.005.
        EXPECT_NEAR(s.bombsCount - gauge, k.units, 1e-5);
    }
    EXPECT_EQ(Chip::RoundScore(2.5f), 2);
    EXPECT_EQ(Chip::RoundScore(3.5f), 4);
}

TEST_F(ChipFlags, FlashingStopsWhenTheNextEventComes) {
    StartRow(1);
    Chip* c = ChipAt(0, 0);
    // The flash is tied to the event count handed in here, and EventCounter below makes that
    // number out of date.
    c->Flashing(SessionAssistant::main->eventCount);
    EXPECT_EQ(c->sortingOrder, 20);
    Step(30);
    EXPECT_TRUE(c->IsPlaying("hint"));
    SessionAssistant::main->EventCounter();
    Step(2);
    EXPECT_FALSE(c->IsPlaying("hint"));
    EXPECT_EQ(c->current_clip, "basic");
}

TEST_F(ChipFlags, AHiddenPieceLeavesItsCellShrinksAndGoes) {
    StartRow(2);
    engine::Ref<Chip> c = ChipAt(0, 0);
    c->HideChip();
    EXPECT_TRUE(c->destroying);
    // The cell is given up inside the call itself, before any frame has passed, while the object
    // lives on to shrink.
    EXPECT_EQ(ChipAt(0, 0), nullptr);
    EXPECT_FALSE(c->slot);
    float last = c->transform()->localScale.x;
    int frames = 0;
    while (c && frames++ < 120) {
        Step();
        // The piece can vanish during the step just made, so the Ref is tested again before its
        // transform is read.
        if (!c) break;
        EXPECT_LE(c->transform()->localScale.x, last);
        last = c->transform()->localScale.x;
    }
    EXPECT_FALSE(c);
    EXPECT_LT(frames, 30);  // 6 units a second from below 1
    // Hiding twice is one hide.
    engine::Ref<Chip> d = ChipAt(1, 0);
    d->HideChip();
    d->HideChip();
    while (d) Step();
    // A second hide must not leave an entry behind once the piece has gone.
    EXPECT_TRUE(Chip::busyList.empty());
}
