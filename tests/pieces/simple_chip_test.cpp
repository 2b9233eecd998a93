/*
 * Destroys one simple piece on a board three cells wide and one high, then steps frames to see
 * where the piece goes and which counter changes. Start builds and settles the level and installs
 * a goal lookup that records each key it is asked for. Counters, or the piece's own target, are
 * set after Start and before DestroyChip, and they decide between bursting in place, flying to a
 * goal and flying to another cell. Pieces are held through engine::Ref, which turns false once the
 * piece is gone, and the tests use that to detect the end.
 */
#include <gtest/gtest.h>

#include "board/Chip.h"
#include "board/FieldAssistant.h"
#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "pieces/SimpleChip.h"
#include "session/SessionAssistant.h"
#include "support/GameTest.h"

using namespace Korvane;

namespace {

class SimplePiece : public GameTest {
  protected:
    SimplePiece() {
        BoardAndSessionOnly();
        boardOnly = true;
    }
    engine::GameObject* item = nullptr;

    // A row of resting simple pieces, the HUD's goal item standing far away.
    void Start(FieldTarget target = FieldTarget::Color) {
        auto level = PlainLevel(3, 1);
        level->target = target;
        for (auto& s : *level->slots) s.chip = "SimpleChip";
        ASSERT_TRUE(StartLevel(level));
        Settle();
        item = engine::GameObject::Create("TargetItem");
        item->transform->SetPosition({5.f, 7.f, 0.f});
        // Answers every key with the same item, so only the recorded keys tell a colour goal from
        // the boss, and an empty list shows that no goal was looked up.
        Chip::getTargetItem = [this](const std::string& key) -> engine::GameObject* {
            keys.push_back(key);
            return item;
        };
    }
    std::vector<std::string> keys;

    // Steps until the piece is gone; returns the frames it took (or -1).
    int UntilGone(engine::Ref<Chip> c, int max = 300) {
        // Steps before it looks, so the smallest result is 1.
        for (int i = 1; i <= max; ++i) {
            Step();
            if (!c) return i;
        }
        return -1;
    }
};

}  // namespace

TEST_F(SimplePiece, BurstsInPlaceWhenItsColourIsNotWanted) {
    Start();
    engine::Ref<Chip> c = ChipAt(1, 0);
    const int id = c->id;
    const int before = FieldAssistant::main->field->chipsCount[id];
    c->DestroyChip();
    EXPECT_TRUE(c->busy);
    // Three frames fall short of the 0.1 s delay and the next five pass it.
    Step(3);
    EXPECT_EQ(FieldAssistant::main->field->chipsCount[id], before);  // not before 0.1 s
    Step(5);
    EXPECT_EQ(FieldAssistant::main->field->chipsCount[id], before - 1);
    EXPECT_TRUE(c->IsPlaying("death"));
    EXPECT_EQ(ChipAt(1, 0), c.get());  // still in its cell while it bursts
    EXPECT_GT(UntilGone(c), 0);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(ChipAt(1, 0), nullptr);
    EXPECT_TRUE(Chip::busyList.empty());
}

TEST_F(SimplePiece, FliesToTheGoalPanelWhileItsColourIsWanted) {
    Start();
    engine::Ref<Chip> c = ChipAt(0, 0);
    SessionAssistant& s = *SessionAssistant::main;
    // Starting from 2 shows that arrival takes off exactly one: 2 during the flight, 1 after it.
    s.countOfEachTargetCount[c->id] = 2;
    const std::string colour = Chip::chipTypes[c->id];
    c->DestroyChip();
    Step(8);
    EXPECT_EQ(ChipAt(0, 0), nullptr);               // left its cell for the flight
    EXPECT_EQ(s.countOfEachTargetCount[c->id], 2);  // counted only once it arrives
    engine::Vector3 last{};
    // The position is read before each step, because the step that removes the piece leaves
    // nothing to read.
    while (c) {
        last = c->transform()->position();
        Step();
    }
    EXPECT_NEAR(last.x, 5.f, 0.02);  // one frame before it lands
    EXPECT_NEAR(last.y, 7.f, 0.02);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], colour);
    // The piece and its id are gone by now, so the id is found again from the saved colour name.
    int id = 0;
    while (Chip::chipTypes[id] != colour) ++id;
    EXPECT_EQ(s.countOfEachTargetCount[id], 1);
}

TEST_F(SimplePiece, WithoutAGoalItemItIsCountedAndRemovedAtOnce) {
    Start();
    // Must follow Start, which would install the lookup again.
    Chip::getTargetItem = nullptr;
    engine::Ref<Chip> c = ChipAt(0, 0);
    const int id = c->id;
    SessionAssistant::main->countOfEachTargetCount[id] = 1;
    c->DestroyChip();
    const int frames = UntilGone(c);
    EXPECT_GT(frames, 0);
    EXPECT_LE(frames, 8);  // 0.1 s and no death clip
    EXPECT_EQ(SessionAssistant::main->countOfEachTargetCount[id], 0);
}

TEST_F(SimplePiece, ABossColourFliesToTheBossEvenWithoutColourGoal) {
    Start(FieldTarget::Boss);
    LevelProfile::main->targetBossColorCount = 6;  // every colour is the boss's
    SessionAssistant::main->bossCountRemain = 3;
    int hits = 0;
    // Adds one only when the hit is reported at the goal item.
    Chip::onBossHit = [&](engine::GameObject* at) { hits += at == item; };
    engine::Ref<Chip> c = ChipAt(2, 0);
    c->DestroyChip();
    UntilGone(c);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], "Boss");
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(SessionAssistant::main->bossCountRemain, 2);
}

TEST_F(SimplePiece, AnAbsorbedPieceFliesIntoTheNewSpecialPiecesCell) {
    Start();
    engine::Ref<Chip> c = ChipAt(0, 0);
    auto* logic = c->GetComponent<SimpleChip>();
    Slot* into = Slot::GetSlot(2, 0);
    logic->target = into;
    c->DestroyChip();
    // No frame has passed since DestroyChip, so the measured time includes the delay before the
    // flight.
    const double started = engine::Time::time;
    engine::Vector3 last{};
    while (c) {
        last = c->transform()->position();
        Step();
    }
    EXPECT_NEAR(last.x, into->transform()->position().x, 0.02);
    EXPECT_NEAR(engine::Time::time - started, 0.4, 0.05);  // 0.1 s, then 0.3 s of flight
    EXPECT_TRUE(keys.empty());
}
