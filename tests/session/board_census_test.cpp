// Goal counts read from the cells: bags, biscuits and glass, jam cover, stone and bunny pieces.
#include <gtest/gtest.h>

#include <memory>

#include "board/Chip.h"
#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "engine/World.h"
#include "pieces/IBiscuit.h"
#include "pieces/IBlock.h"
#include "pieces/Jam.h"
#include "profile/ProjectParameters.h"
#include "session/BoardCensus.h"
#include "session/SessionAssistant.h"

using namespace Korvane;

namespace {

// Obstacles reduced to the answers the goals ask of them.
class TestBlock : public IBlock {
  public:
    // Returned by CanRemoveBy, which decides whether the cell under the block counts as coverable
    // by jam.
    bool removable = true;
    // Answers both IsBag and CanItContainChip, so a test block that is a bag also says it can hold
    // a piece.
    bool bag = false;
    void BlockCrush(bool) override {}
    bool CanBeCrushedByNearSlot() override { return true; }
    void Initialize() override {}
    bool CanItContainChip() override { return bag; }
    bool CanRemoveBy() override { return removable; }
    int GetLevels() override { return 1; }
    void SetSortingLayer(const std::string&, int) override {}
    bool IsBag() const override { return bag; }
};

// Biscuit and glass share the slot's `biscuit` field and differ only in what IsGlass returns, so
// one class with a flag stands for both.
class TestLayer : public IBiscuit {
  public:
    bool glass = false;
    void Crush() override {}
    int GetLevels() override { return 1; }
    void SetSortingLayer(const std::string&, int) override {}
    void Initialize() override {}
    bool IsGlass() const override { return glass; }
};

// The smallest scene the counts need: a session, a level profile and six cells in a row. The
// helpers below hang obstacles, layers, jam or pieces on a cell by setting the slot's own field,
// without loading a level.
class BoardCensusTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world = std::make_unique<engine::World>();
        auto* go = engine::GameObject::Create("Game");
        go->AddComponent<ProjectParameters>();
        session = go->AddComponent<SessionAssistant>();
        profile = std::make_shared<LevelProfile>();
        // The test keeps the same object it installs here, so a goal or portion set through
        // `profile` afterwards is seen by the session.
        LevelProfile::main = profile;
        // A row of six cells.
        for (int x = 0; x < 6; ++x) {
            auto* cell = engine::GameObject::Create("Slot_" + std::to_string(x) + "x0");
            Slot* s = cell->AddComponent<Slot>();
            s->coord = {x, 0};
            // The counts take no arguments and learn of the cells through shared state, so the
            // slots are entered by hand under their coordinates.
            Slot::all.TryAdd(s->coord, s);
            slots[x] = s;
        }
    }
    // Destroys the components with the world, after which `session` and `slots` must not be used.
    void TearDown() override { world.reset(); }

    TestBlock* Block(int x, bool removable, bool bag = false) {
        auto* b = slots[x]->gameObject->AddComponent<TestBlock>();
        b->removable = removable;
        b->bag = bag;
        slots[x]->block = b;
        return b;
    }
    void Layer(int x, bool glass) {
        auto* l = slots[x]->gameObject->AddComponent<TestLayer>();
        l->glass = glass;
        slots[x]->biscuit = l;
    }
    // In a duel the type names the owner: "Jam A" is the player's and "Jam B" the computer's.
    void JamOn(int x, const char* type) {
        auto* j = slots[x]->gameObject->AddComponent<Jam>();
        j->type = type;
        slots[x]->jam = j;
    }
    // Unlike the other helpers this makes a separate object for the piece. The text in chipType is
    // what tells a stone or bunny from an ordinary piece.
    void Piece(int x, const char* kind) {
        auto* c = engine::GameObject::Create(kind)->AddComponent<Chip>();
        c->chipType = kind;
        slots[x]->chip = c;
    }

    std::unique_ptr<engine::World> world;
    SessionAssistant* session = nullptr;
    std::shared_ptr<LevelProfile> profile;
    // Plain pointers into the world, which owns the slots.
    Slot* slots[6] = {};
};

}  // namespace

TEST_F(BoardCensusTest, LayersAndBagsAreCountedByKind) {
    Layer(0, false);
    Layer(1, false);
    Layer(2, true);
    Block(3, true, true);
    // Neither bag nor layer, so it must not appear in any of the three counts.
    Block(4, false);
    EXPECT_EQ(BoardCensus::Biscuits(), 2);
    EXPECT_EQ(BoardCensus::Glasses(), 1);
    EXPECT_EQ(BoardCensus::Bags(), 1);
}

TEST_F(BoardCensusTest, JamNeedsEveryCoverableCell) {
    profile->target = FieldTarget::Jam;
    Block(4, false);  // a candle, key box or thorn: needs no jam
    Block(5, true);   // a crate, bag, chocolate or weed: needs jam
    for (int x : {0, 1, 2, 3}) JamOn(x, "Jam A");
    // Six cells less the one under the block that cannot be removed. Bare cells and the one under
    // the removable block both count.
    EXPECT_EQ(BoardCensus::Coverable(), 5);

    // Refreshes the remaining count and the reached flag together: 5 coverable cells less 4 with
    // jam leave 1, the cell under the crate.
    session->SetTargetReached(FieldTarget::Jam);
    EXPECT_FALSE(session->reachedTheTargets[FieldTarget::Jam]);
    EXPECT_EQ(session->jamCountRemain, 1);

    JamOn(5, "Jam A");
    session->SetTargetReached(FieldTarget::Jam);
    EXPECT_TRUE(session->reachedTheTargets[FieldTarget::Jam]);
    EXPECT_EQ(session->jamCountRemain, 0);
}

TEST_F(BoardCensusTest, StonesAndBunniesAreCountedOnTheBoardWithoutAPortion) {
    Piece(0, "Stone");
    Piece(1, "Stone");
    Piece(2, "BunnyChip");
    Piece(3, "SimpleChip");
    // Deliberately wrong values: the call has to replace them with the board's 2 stones and 1
    // bunny, not count down from 9.
    session->stoneCountRemain = 9;
    session->bunnyCountRemain = 9;
    // Goals are bits, so one call can update several of them.
    session->SetTargetReached(FieldTarget::Stone | FieldTarget::Bunny);
    EXPECT_EQ(session->stoneCountRemain, 2);
    EXPECT_EQ(session->bunnyCountRemain, 1);
    EXPECT_FALSE(session->reachedTheTargets[FieldTarget::Stone]);

    // With a portion the counter is what destroyed stones lowered, whatever the board shows.
    profile->stonePortion = 0.3f;
    // Two stones still lie on the board, yet 0 must stand and the goal be reached; a recount would
    // put 2 back.
    session->stoneCountRemain = 0;
    session->SetTargetReached(FieldTarget::Stone);
    EXPECT_TRUE(session->reachedTheTargets[FieldTarget::Stone]);
    EXPECT_EQ(session->stoneCountRemain, 0);
}

TEST_F(BoardCensusTest, TheDuelIsLostWithThePlayersLastCell) {
    JamOn(0, "Jam A");
    JamOn(1, "Jam B");
    // One cell each, so neither side has lost. The four bare cells belong to nobody.
    session->SetTargetReached(FieldTarget::Duel);
    EXPECT_FALSE(session->reachedTheTargets[FieldTarget::Duel]);
    EXPECT_FALSE(session->outOfLimit);
    // The computer takes the player's only cell: the player goes from 1 to 0 and the computer from
    // 1 to 2. The defeat is reported through outOfLimit, the flag for a level that can't go on.
    slots[0]->jam.get()->type = "Jam B";
    session->SetTargetReached(FieldTarget::Duel);
    EXPECT_TRUE(session->outOfLimit);
    EXPECT_EQ(session->duelJamAcount, 0);
    EXPECT_EQ(session->duelJamBcount, 2);
}
