/*
 * Puts sugar, bunnies and stones on small boards and checks when each one leaves and how the
 * session's goal counters follow. Levels are built cell by cell before StartLevel, and the bunny
 * and stone tests then set their remaining count on SessionAssistant::main. Pieces are held
 * through engine::Ref, which turns false once the object is destroyed, so the frame loops can wait
 * on a piece without touching a dead one.
 */
#include <gtest/gtest.h>

#include "board/Chip.h"
#include "board/FieldAssistant.h"
#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "engine/World.h"
#include "pieces/SugarChip.h"
#include "session/SessionAssistant.h"
#include "support/GameTest.h"

using namespace Korvane;

namespace {

class GoalPieces : public GameTest {
  protected:
    GoalPieces() {
        BoardAndSessionOnly();
        boardOnly = true;
    }
    static engine::Vector3 At(int x, int y) { return Slot::GetSlot(x, y)->transform()->position(); }
    // A sugar level: one column of `height` cells, the exit at `exitY`.
    void StartSugarColumn(int height, int exitY) {
        auto level = PlainLevel(1, height);
        level->target = FieldTarget::SugarDrop;
        level->targetSugarDropsCount = 2;
        Cell(*level, 0, exitY).tags->push_back("SugarDrop");
        ASSERT_TRUE(StartLevel(level));
    }
};

}  // namespace

TEST_F(GoalPieces, SugarIsCollectedOnlyAtRestOnAnExitWhileTheBoardIsIdle) {
    StartSugarColumn(3, 0);
    // Rows count upward from the bottom, so a piece made at y = 2 in this three-cell column falls
    // to the exit at y = 0.
    engine::Ref<Chip> sugar = FieldAssistant::main->GetSugarChip({0, 2}, At(0, 2));
    ASSERT_TRUE(sugar);
    EXPECT_EQ(sugar->chipType, "Sugar");
    EXPECT_EQ(SugarChip::live_count, 1);
    // Bombs and matches cannot touch it.
    sugar->DestroyChip();
    EXPECT_FALSE(sugar->destroying);

    // Something else busy keeps it waiting on the exit.
    Chip* other = FieldAssistant::main->GetNewSimpleChip({5, 5}, {9.f, 9.f, 0.f}, 0);  // no such cell
    ASSERT_NE(other, nullptr);
    other->destroyable = false;  // stays around without a cell
    other->busy = true;
    for (int i = 0; i < 200 && sugar->slot.get() != Slot::GetSlot(0, 0); ++i) Step();
    // Sixty extra frames on the exit: a collection that ignored the other busy piece would happen
    // here and fail the checks below.
    Step(60);
    ASSERT_TRUE(sugar);
    EXPECT_EQ(sugar->slot.get(), Slot::GetSlot(0, 0));
    EXPECT_FALSE(sugar->destroying);

    other->busy = false;
    for (int i = 0; i < 200 && sugar; ++i) Step();
    EXPECT_FALSE(sugar);
    // The session's counter runs upward from 0, so one collected piece gives 1 although the level
    // asks for 2.
    EXPECT_EQ(SessionAssistant::main->targetSugarDropsCount, 1);
    EXPECT_EQ(SugarChip::live_count, 0);
}

TEST_F(GoalPieces, SugarPassingOverAnExitIsNotCollected) {
    // The exit is the middle cell, y = 1, so the sugar falls through it on its way from y = 2 to y
    // = 0.
    StartSugarColumn(3, 1);
    engine::Ref<Chip> sugar = FieldAssistant::main->GetSugarChip({0, 2}, At(0, 2));
    bool touched = false;
    for (int i = 0; i < 300; ++i) {
        Step();
        // Gathered over every frame, so a flag raised only while the sugar crosses the exit is
        // still caught.
        touched |= sugar->destroying;
    }
    EXPECT_FALSE(touched);
    EXPECT_EQ(sugar->slot.get(), Slot::GetSlot(0, 0));
    EXPECT_EQ(SessionAssistant::main->targetSugarDropsCount, 0);
}

namespace {
// The parameter is true while bunnies are still wanted and false once the goal is complete.
class GoalPiecesBunny : public GoalPieces, public ::testing::WithParamInterface<bool> {};
}  // namespace

TEST_P(GoalPiecesBunny, ABunnyBurstsInPlaceOnceTheBunnyGoalIsComplete) {
    const bool goalOpen = GetParam();
    auto level = PlainLevel(2, 1);
    level->target = FieldTarget::Bunny;
    level->bunnyPortion = 0.1f;
    Cell(*level, 0, 0).chip = "BunnyChip";
    Cell(*level, 1, 0).chip = "SimpleChip";
    ASSERT_TRUE(StartLevel(level));
    Settle();
    engine::GameObject* item = engine::GameObject::Create("BunnyTarget");
    item->transform->SetPosition({3.f, 3.f, 0.f});
    std::vector<std::string> keys;
    // Records each request, so the test can tell a bunny that asked for a place to fly to from one
    // that burst without asking.
    Chip::getTargetItem = [&](const std::string& k) {
        keys.push_back(k);
        return item;
    };
    SessionAssistant::main->bunnyCountRemain = goalOpen ? 2 : 0;
    engine::Ref<Chip> bunny = ChipAt(0, 0);
    ASSERT_TRUE(bunny);
    EXPECT_EQ(bunny->GetPotencial(0), goalOpen ? 5 : 1);
    // Both the id and the count are copied now, because the bunny no longer exists when the count
    // is compared.
    const int id = bunny->id;
    const int count = FieldAssistant::main->field->chipsCount[id];
    bunny->DestroyChip();
    bool died = false;
    engine::Vector3 last{};
    while (bunny) {
        died |= bunny->IsPlaying("death");
        // Read before Step, which may destroy the bunny. This is therefore the position one frame
        // before the end, and the comparison with the item at x = 3 needs its 0.02 tolerance.
        last = bunny->transform()->position();
        Step();
    }
    EXPECT_EQ(died, !goalOpen);
    EXPECT_EQ(keys.size(), goalOpen ? 1u : 0u);
    if (goalOpen) {
        EXPECT_NEAR(last.x, 3.f, 0.02);
        EXPECT_EQ(SessionAssistant::main->bunnyCountRemain, 1);
    }
    EXPECT_EQ(FieldAssistant::main->field->chipsCount[id], count - 1);
}

INSTANTIATE_TEST_SUITE_P(GoalPieces, GoalPiecesBunny, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? "GoalOpen" : "GoalComplete";
                         });

TEST_F(GoalPieces, AStoneGoesInOneHitAndScoresOneUnit) {
    auto level = PlainLevel(4, 1);
    level->target = FieldTarget::Stone;
    level->stonePortion = 0.2f;
    Cell(*level, 1, 0).chip = "Stone";
    Cell(*level, 3, 0).chip = "Stone";
    ASSERT_TRUE(StartLevel(level));
    Settle();
    SessionAssistant& s = *SessionAssistant::main;
    s.stoneCountRemain = 2;
    engine::Ref<Chip> near = ChipAt(1, 0);
    engine::Ref<Chip> far = ChipAt(3, 0);
    EXPECT_EQ(near->GetPotencial(0), 5);
    EXPECT_FALSE(near->IsMatcheble());
    // A match at (0, 0) damages its straight neighbours: the stone beside it, not the one two away.
    FieldAssistant::main->BlockCrush({0, 0}, true, false);
    Step(3);
    EXPECT_FALSE(near);
    EXPECT_TRUE(far);
    EXPECT_EQ(s.score, 100);
    EXPECT_EQ(s.stoneCountRemain, 1);
}
