#include <glm/geometric.hpp>
#include <set>

#include "engine/SpriteRenderer.h"
#include "pieces/Ladybird.h"
#include "pieces/special_support.h"

using namespace Korvane;
using namespace Korvane::testing;

namespace {

class LadybirdTest : public SpecialTest {
  protected:
    // Ladybirds in flight: off their cells and busy (the mixed pieces leave the board idle).
    static std::vector<Ladybird*> Flying() {
        std::vector<Ladybird*> out;
        if (!Slot::folder) return out;
        for (Ladybird* l : Slot::folder->GetComponentsInChildren<Ladybird>(true))
            if (Chip* c = l->chip(); c && c->destroying && !c->slot && c->busy) out.push_back(l);
        return out;
    }
    static std::pair<int, int> Key(const Slot* s) { return {s->x(), s->y()}; }
};

}  // namespace

// On a biscuit level the ladybirds take the biscuit cells first, each a different one and never a
// glass cell; with every biscuit reserved or gone they take the best simple piece.
TEST_F(LadybirdTest, GoalCellsFirstNeverGlassNeverShared) {
    RecordingBiscuits();
    ASSERT_TRUE(StartLevel("levels/special_biscuit_goal.json"));
    AddLayer(5, 5, true);
    AddLayer(2, 4, true);
    Step(30);
    ASSERT_EQ(SessionAssistant::main->biscuitCountTotal, 3);
    Ladybird* bird = Make(4, 0, "Ladybird")->GetComponent<Ladybird>();

    const Cells biscuits{{1, 1}, {6, 2}, {3, 7}};
    Cells chosen;
    for (int i = 0; i < 3; ++i) {
        Slot* t = bird->FindTarget();
        ASSERT_NE(t, nullptr);
        chosen.insert(Key(t));
    }
    EXPECT_EQ(chosen, biscuits);
    Slot* next = bird->FindTarget();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(biscuits.count(Key(next)), 0u) << "biscuits are all reserved";
    EXPECT_FALSE(next->biscuit) << "never a glass cell";
    EXPECT_EQ(Ladybird::targetStack.size(), 4u);

    // Biscuits gone: the simple piece whose removal is worth the most.
    Ladybird::targetStack.clear();
    SessionAssistant::main->biscuitCountTotal = 0;
    int best = 0;
    for (const auto& [c, s] : Slot::all)
        if (Chip* p = s->chip; p && p->chipType == "SimpleChip") best = std::max(best, p->GetPotencial());
    Slot* piece = bird->FindTarget();
    ASSERT_NE(piece, nullptr);
    ASSERT_NE(piece->chip.get(), nullptr);
    EXPECT_EQ(piece->chip->GetPotencial(), best);
    Ladybird::targetStack.clear();
}

// A ladybird takes off from its cell, flies to the cell it reserved and strikes it; afterwards
// nothing stays reserved.
TEST_F(LadybirdTest, FliesToItsReservedCellAndStrikesIt) {
    ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
    engine::Ref<Chip> bird = Make(4, 0, "Ladybird");
    Ladybird* logic = bird->GetComponent<Ladybird>();
    const Layers layers = LayersEverywhere();
    bird->DestroyChip();
    ASSERT_GT(StepUntil([&] { return bird && logic->target; }), 0);
    Slot* target = logic->target.get();
    const int2 aim = target->coord;
    EXPECT_FALSE(bird->slot) << "it left its cell";
    EXPECT_TRUE(Ladybird::IsReserved(target));
    EXPECT_TRUE(aim.x != 4 || aim.y != 0);
    ASSERT_GT(StepUntil([&] { return !bird; }, 600), 0);
    EXPECT_GE(FirstHitAt(layers, aim.x, aim.y), 0);
    Settle();
    ExpectQuietBoard();
}

// A ladybird carrying a line bomb turns its target into that bomb and sets it off in the same
// strike: the new bomb is going off in the frame after it appears.
TEST_F(LadybirdTest, CarriedBombIsMadeAndSetOffOnArrival) {
    ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
    Chip* moved = Make(5, 4, "HLineBomb");
    Chip* primary = Make(4, 4, "Ladybird");
    const Layers layers = LayersEverywhere();
    MixPieces(moved, primary);
    Step();
    std::vector<Ladybird*> birds = Flying();
    ASSERT_EQ(birds.size(), 1u);
    engine::Ref<Ladybird> bird = birds[0];
    EXPECT_EQ(bird->seed, "HLineBomb");
    EXPECT_EQ(bird->chip()->skin, "wing_horizontal");
    ASSERT_TRUE(bird->transform()->Find("wings"));
    EXPECT_EQ(bird->transform()->Find("wings")->GetComponent<engine::SpriteRenderer>()->sprite,
              "ladybird_wing_horizontal");

    ASSERT_GT(StepUntil([&] { return bird && bird->target; }), 0);
    const int2 aim = bird->target->coord;
    engine::Ref<Chip> made;
    ASSERT_GT(StepUntil([&] {
                  Chip* p = At(aim.x, aim.y);
                  if (p && p->chipType == "HLineBomb") made = p;
                  return static_cast<bool>(made);
              }),
              0);
    EXPECT_TRUE(made->busy);
    Step(2);
    EXPECT_TRUE(!made || made->destroying) << "the carried bomb goes off at once";
    Step(120);
    // Its wave along the target's row.
    if (aim.x + 1 < 9) {
        EXPECT_GE(FirstHitAt(layers, aim.x + 1, aim.y), 0);
    }
    if (aim.x - 1 >= 0) {
        EXPECT_GE(FirstHitAt(layers, aim.x - 1, aim.y), 0);
    }
    Settle();
    ExpectQuietBoard();
}

// Two ladybirds: four take off, coloured like one or the other swapped piece, each with a cell of
// its own.
TEST_F(LadybirdTest, DoubleMixReleasesFourWithOwnTargets) {
    ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
    Chip* moved = Make(5, 4, "Ladybird", 1);
    Chip* primary = Make(4, 4, "Ladybird", 3);
    MixPieces(moved, primary);
    Step(2);
    const std::vector<Ladybird*> birds = Flying();
    ASSERT_EQ(birds.size(), 4u);
    std::set<Slot*> targets;
    for (Ladybird* b : birds) {
        const int id = b->chip()->id;
        EXPECT_TRUE(id == 1 || id == 3) << id;
        EXPECT_TRUE(b->seed.empty());
        ASSERT_TRUE(b->target);
        targets.insert(b->target.get());
        EXPECT_TRUE(Ladybird::IsReserved(b->target.get()));
    }
    EXPECT_EQ(targets.size(), 4u);
    EXPECT_EQ(Ladybird::targetStack.size(), 4u);
    Settle();
    ExpectQuietBoard();
}

// A carried bomb's target turned special on the way by something else: the ladybird chooses again
// and flies on from where it is.
TEST_F(LadybirdTest, RetargetsInFlightWhenItsTargetTurnsSpecial) {
    ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
    Chip* moved = Make(5, 4, "SimpleBomb");
    Chip* primary = Make(4, 4, "Ladybird");
    MixPieces(moved, primary);
    Step();
    ASSERT_EQ(Flying().size(), 1u);
    engine::Ref<Ladybird> bird = Flying()[0];
    EXPECT_EQ(bird->chip()->skin, "wing_rhombus");
    ASSERT_GT(StepUntil([&] { return bird && bird->target; }), 0);
    Step(3);
    Slot* old = bird->target.get();
    ASSERT_NE(old, nullptr);
    FieldAssistant::main->AddPowerup(old->coord, "CrossBomb");
    const engine::Vector3 before = bird->transform()->position();
    Step(2);
    ASSERT_TRUE(bird);
    ASSERT_TRUE(bird->target);
    EXPECT_NE(bird->target.get(), old);
    EXPECT_FALSE(Ladybird::IsReserved(old));
    EXPECT_TRUE(Ladybird::IsReserved(bird->target.get()));
    EXPECT_LT(glm::length(bird->transform()->position() - before), 0.3f) << "no jump back to the start";
    Settle();
    ExpectQuietBoard();
}

// The target cell disappears during the flight: the ladybird strikes at once and lets go of it.
TEST_F(LadybirdTest, StrikesAtOnceWhenItsTargetCellGoes) {
    ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
    engine::Ref<Chip> bird = Make(4, 0, "Ladybird");
    Ladybird* logic = bird->GetComponent<Ladybird>();
    bird->DestroyChip();
    ASSERT_GT(StepUntil([&] { return logic->target; }), 0);
    Step(2);
    ASSERT_TRUE(bird->busy) << "still in flight";
    engine::DestroyImmediate(logic->target->gameObject);
    Step(2);
    ASSERT_TRUE(bird);
    EXPECT_FALSE(bird->busy) << "struck and winding down";
    EXPECT_TRUE(Ladybird::targetStack.empty());
}

// With no piece left anywhere there is nothing to fly to: the ladybird ends without a strike.
TEST_F(LadybirdTest, EndsWithoutStrikeWhenNothingQualifies) {
    ASSERT_TRUE(StartLevel("levels/special_9x9.json"));
    for (const auto& [c, s] : Slot::all)
        if (!(c.x == 4 && c.y == 0)) Clear(c.x, c.y);
    engine::Ref<Chip> bird = Make(4, 0, "Ladybird");
    Ladybird* logic = bird->GetComponent<Ladybird>();
    const Layers layers = LayersEverywhere();
    bird->DestroyChip();
    Step(2);
    EXPECT_FALSE(logic->target);
    Settle();
    EXPECT_FALSE(bird);
    for (const auto& [c, l] : layers)
        if (!(c.first == 4 && c.second == 0)) {
            EXPECT_TRUE(l->hitFrames.empty()) << c.first << "," << c.second;
        }
    ExpectQuietBoard();
}
