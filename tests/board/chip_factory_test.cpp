#include <gtest/gtest.h>

#include "board/Chip.h"
#include "board/ContentAssistant.h"
#include "board/FieldAssistant.h"
#include "board/Slot.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "pieces/IBiscuit.h"
#include "profile/ProjectParameters.h"
#include "session/SessionAssistant.h"
#include "support/GameTest.h"
#include "support/TestBlock.h"

using namespace Korvane;

namespace {

// Counts the hits that get through to it; the other overrides do the least the interface allows,
// so a crush changes nothing but the counter.
class TestBiscuit : public IBiscuit {
  public:
    int crushed = 0;
    void Crush() override { ++crushed; }
    int GetLevels() override { return 5; }
    void SetSortingLayer(const std::string&, int) override {}
    void Initialize() override {}
};

class ChipFactory : public GameTest {
  protected:
    ChipFactory() { BoardAndSessionOnly(); }
    void SetUp() override {
        boardOnly = true;
        GameTest::SetUp();
        // The block test names TestBlock as a block_type in its level, so the type is registered
        // before a test starts one.
        TestBlock::Register();
    }
    // A 3 x 3 board of resting simple pieces without generators.
    void StartFull() {
        auto level = PlainLevel(3, 3);
        for (auto& s : *level->slots) s.chip = "SimpleChip";
        ASSERT_TRUE(StartLevel(level));
        Settle();
    }
    // The cell must exist, since the slot is dereferenced without a check.
    static engine::Vector3 At(int x, int y) { return Slot::GetSlot(x, y)->transform()->position(); }
};

}  // namespace

TEST_F(ChipFactory, SimplePiecesAreNamedAfterTheirColour) {
    ASSERT_TRUE(StartLevel(PlainLevel(2, 1)));
    // The last argument is the colour: 4 gives the name suffix Blue, the blue sprite and id 4.
    Chip* c = FieldAssistant::main->GetNewSimpleChip({0, 0}, At(0, 0), 4);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->gameObject->name, "Chip_Blue");
    EXPECT_EQ(c->GetComponent<engine::SpriteRenderer>()->sprite, "chip_blue");  // template SimpleChipBlue
    EXPECT_EQ(c->id, 4);
    EXPECT_EQ(c->chipType, "SimpleChip");
    EXPECT_EQ(c->slot.get(), Slot::GetSlot(0, 0));
    EXPECT_EQ(ChipAt(0, 0), c);
    EXPECT_FLOAT_EQ(c->transform()->localScale.x, ProjectParameters::main->chip_scale);

    // Colour 0 gives Red. The object's name starts with Buddy while chipType says BunnyChip, so
    // the two are checked separately.
    Chip* b = FieldAssistant::main->GetNewBunnyChip({1, 0}, At(1, 0), 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->gameObject->name, "Buddy_Red");
    EXPECT_EQ(b->chipType, "BunnyChip");
    EXPECT_FLOAT_EQ(b->transform()->localScale.x, ProjectParameters::main->bunny_scale);
}

TEST_F(ChipFactory, ANewcomerStartsWhereTheLeavingPieceStands) {
    StartFull();
    Chip* old = ChipAt(1, 1);
    old->transform()->localPosition = {0.f, 0.25f, 0.f};  // on its way
    const engine::Vector3 where = old->transform()->position();
    // The position passed in, (9, 9), is far from the board, so a match with where can only come
    // from the old piece's place.
    Chip* fresh = FieldAssistant::main->GetNewSimpleChip({1, 1}, {9.f, 9.f, 0.f}, 2);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->transform()->position(), where);
    EXPECT_EQ(ChipAt(1, 1), fresh);
    EXPECT_FALSE(old->slot);  // it lost its cell and goes by itself
    engine::Ref<Chip> gone = old;
    // The Ref turns false when the piece is destroyed, which ends the loop early; 120 frames is
    // the limit.
    for (int i = 0; i < 120 && gone; ++i) Step();
    EXPECT_FALSE(gone);
}

TEST_F(ChipFactory, PowerupsTakeTheColourOfThePieceTheyReplace) {
    StartFull();
    Chip* green = FieldAssistant::main->GetNewSimpleChip({0, 0}, At(0, 0), 3);
    // Held as a Ref because AddPowerup destroys the piece, after which the raw pointer green must
    // not be used.
    engine::Ref<Chip> old = green;
    Chip* bomb = FieldAssistant::main->AddPowerup({0, 0}, "SimpleBomb");
    ASSERT_NE(bomb, nullptr);
    EXPECT_FALSE(old);  // destroyed at once
    EXPECT_EQ(bomb->gameObject->name, "SimpleBombGreen");
    EXPECT_EQ(bomb->id, 3);
    EXPECT_EQ(bomb->chipType, "SimpleBomb");
    EXPECT_EQ(ChipAt(0, 0), bomb);
    EXPECT_FLOAT_EQ(bomb->transform()->localScale.x, ProjectParameters::main->item_scale);

    Chip* ultra = FieldAssistant::main->AddPowerup({1, 0}, "UltraColorBomb");
    ASSERT_NE(ultra, nullptr);
    EXPECT_EQ(ultra->gameObject->name, "UltraColorBomb");
    EXPECT_TRUE(ultra->IsUniversalColor());

    // A name the catalogue does not know makes nothing.
    Chip* before = ChipAt(2, 0);
    EXPECT_EQ(FieldAssistant::main->GetNewBomb({2, 0}, "NoSuchBomb", At(2, 0), 0), nullptr);
    EXPECT_EQ(ChipAt(2, 0), before);
}

TEST_F(ChipFactory, APowerupOnARandomPieceNeedsOneThatIsFree) {
    StartFull();
    for (const auto& [c, s] : Slot::all) s->chip->busy = true;
    // With every piece busy there is no candidate, so the call returns null and the board keeps
    // its simple pieces.
    EXPECT_EQ(FieldAssistant::main->AddPowerup("SimpleBomb"), nullptr);
    for (const auto& [c, s] : Slot::all) EXPECT_EQ(s->chip->chipType, "SimpleChip");

    Chip* free = ChipAt(2, 2);
    const int id = free->id;
    // Freeing just this piece makes the random choice certain: the bomb must land on (2, 2).
    free->busy = false;
    Chip* bomb = FieldAssistant::main->AddPowerup("HLineBomb");
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(ChipAt(2, 2), bomb);
    EXPECT_EQ(bomb->id, id);
    EXPECT_EQ(bomb->chipType, "HLineBomb");
    for (const auto& [c, s] : Slot::all) s->chip->busy = false;
}

TEST_F(ChipFactory, BlockHitsReachNeighboursEvenWithoutACellAtTheCentre) {
    auto level = PlainLevel(3, 3);
    // Cell (1, 1) of a 3 x 3 board is index 1 * 3 + 1 = 4, the middle of nine.
    level->slots->erase(level->slots->begin() + 4);  // no cell at (1, 1)
    Cell(*level, 1, 2).block_type = "TestBlock";
    Cell(*level, 0, 1).block_type = "TestBlock";
    Cell(*level, 2, 1).chip = "Stone";
    Cell(*level, 2, 0).chip = "SimpleChip";  // holds the stone up
    Cell(*level, 1, 0).chip = "Stone";
    ASSERT_TRUE(StartLevel(level));
    Settle();
    auto* top = dynamic_cast<TestBlock*>(Slot::GetSlot(1, 2)->block.get());
    auto* left = dynamic_cast<TestBlock*>(Slot::GetSlot(0, 1)->block.get());
    ASSERT_TRUE(top && left);
    left->crushableByNeighbour = false;
    engine::Ref<Chip> stoneRight = ChipAt(2, 1);
    engine::Ref<Chip> stoneBelow = ChipAt(1, 0);
    ASSERT_TRUE(stoneRight && stoneBelow);

    // The four cells around the gap hold the two blocks and the two stones, so one call covers a
    // willing block, an unwilling one and pieces.
    FieldAssistant::main->BlockCrush({1, 1}, true, false);
    EXPECT_EQ(top->hits, 1);
    EXPECT_EQ(top->forcedHits, 0);
    EXPECT_EQ(left->hits, 0);  // not hit by neighbours
    EXPECT_TRUE(stoneRight->destroying);
    EXPECT_TRUE(stoneBelow->destroying);

    // Without radius only the cell's own block.
    FieldAssistant::main->BlockCrush({1, 2}, false, true);
    // The counters add up over both calls: a forced hit raises hits from 1 to 2 and forcedHits
    // from 0 to 1.
    EXPECT_EQ(top->hits, 2);
    EXPECT_EQ(top->forcedHits, 1);
    EXPECT_EQ(left->hits, 0);
}

TEST_F(ChipFactory, BiscuitHitsAreShieldedByBlocks) {
    StartFull();
    // Links layer and cell both ways by hand, as the level itself has no biscuits.
    auto addLayer = [](int x, int y) {
        Slot* s = Slot::GetSlot(x, y);
        auto* b = s->gameObject->AddComponent<TestBiscuit>();
        b->slot = s;
        s->biscuit = b;
        return b;
    };
    TestBiscuit* open = addLayer(0, 0);
    TestBiscuit* covered = addLayer(1, 0);
    Slot* coveredCell = Slot::GetSlot(1, 0);
    auto* block = coveredCell->gameObject->AddComponent<TestBlock>();
    coveredCell->block = block;
    FieldAssistant::main->BiscuitCrush({0, 0});
    FieldAssistant::main->BiscuitCrush({1, 0});
    // No such cell on a 3 x 3 board; the call must leave both counters alone.
    FieldAssistant::main->BiscuitCrush({5, 5});
    EXPECT_EQ(open->crushed, 1);
    EXPECT_EQ(covered->crushed, 0);
}
