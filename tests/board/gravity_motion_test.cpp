#include <gtest/gtest.h>

#include <set>

#include "board/Chip.h"
#include "board/FieldAssistant.h"
#include "board/Slot.h"
#include "board/SlotGravity.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "profile/ProjectParameters.h"
#include "session/SessionAssistant.h"
#include "support/GameTest.h"
#include "support/TestBlock.h"

using namespace Korvane;

namespace {

class Gravity : public GameTest {
  protected:
    Gravity() { BoardAndSessionOnly(); }
    void SetUp() override {
        boardOnly = true;
        GameTest::SetUp();
        TestBlock::Register();
    }
    static void Remove(int x, int y) {
        if (Chip* c = ChipAt(x, y)) {
            c->ParentRemove();
            engine::DestroyImmediate(c->gameObject);
        }
    }
    static bool Shadow(int x, int y) { return Slot::GetSlot(x, y)->GetShadow(); }
    // A level of w x h cells, every cell holding a simple piece, generators on the top row.
    static std::shared_ptr<LevelProfile> FullLevel(int w, int h) {
        auto level = PlainLevel(w, h);
        for (auto& s : *level->slots) {
            s.chip = "SimpleChip";
            s.generator = s.position.y == h - 1;
        }
        return level;
    }
};

}  // namespace

TEST_F(Gravity, APieceFallsThroughFreeCellsWithoutPausingAndRestsOnce) {
    ASSERT_TRUE(StartLevel(PlainLevel(1, 6)));
    Slot* top = Slot::GetSlot(0, 5);
    engine::Ref<Chip> chip = FieldAssistant::main->GetNewSimpleChip({0, 5}, top->transform()->position(), 0);
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->slot.get(), top);
    std::vector<Slot*> cells;
    float lastVelocity = 0.f;
    bool moving = false;
    int frames = 0;
    while (frames++ < 600) {
        Step();
        if (!moving && chip->busy) moving = true;
        if (!moving) continue;
        if (cells.empty() || cells.back() != chip->slot.get()) cells.push_back(chip->slot.get());
        if (!chip->busy) break;
        // Still falling: speed only grows, the piece never stops on a cell it passes, and it
        // has not been given a movement number yet.
        EXPECT_GE(chip->velocity, lastVelocity);
        lastVelocity = chip->velocity;
        EXPECT_EQ(chip->movementID, 0);
    }
    ASSERT_FALSE(chip->busy);
    EXPECT_EQ(chip->slot.get(), Slot::GetSlot(0, 0));
    EXPECT_EQ(chip->transform()->localPosition, engine::Vector3(0.f));
    EXPECT_EQ(cells.size(), 5u);  // handed on through (0, 4) .. (0, 0)
    EXPECT_EQ(chip->movementID, SessionAssistant::main->lastMovementId);
    EXPECT_GT(chip->movementID, 0);
    EXPECT_FALSE(chip->dropping);
    // Keeps half its speed, then it dies away while resting.
    EXPECT_NEAR(chip->velocity, lastVelocity * 0.5f, lastVelocity * 0.1f);
    Step(600);
    EXPECT_EQ(chip->velocity, 0.f);
    EXPECT_EQ(chip->slot.get(), Slot::GetSlot(0, 0));
}

TEST_F(Gravity, AGeneratorFillsItsColumnOneDelayApart) {
    auto level = PlainLevel(1, 4);
    Cell(*level, 0, 3).generator = true;
    ASSERT_TRUE(StartLevel(level));
    std::vector<double> spawned;
    std::set<Chip*> seen;
    for (int i = 0; i < 600; ++i) {
        Step();
        if (Chip* c = ChipAt(0, 3); c && seen.insert(c).second) spawned.push_back(engine::Time::time);
    }
    ASSERT_EQ(spawned.size(), 4u);
    for (size_t i = 1; i < spawned.size(); ++i) EXPECT_GE(spawned[i] - spawned[i - 1], 0.15 - 1e-4);
    std::string why;
    EXPECT_TRUE(BoardFullAndAtRest(&why)) << why;
    // The first fill counted a colour for each of the four cells; each generator piece adds one.
    int counted = 0;
    for (int c : FieldAssistant::main->field->chipsCount) counted += c;
    EXPECT_EQ(counted, 8);
}

TEST_F(Gravity, CellsCutOffByABlockAreShadowedAndFilledBySlides) {
    auto level = FullLevel(3, 3);
    Cell(*level, 1, 2).block_type = "TestBlock";
    Cell(*level, 1, 2).chip.clear();
    Cell(*level, 1, 2).generator = false;
    ASSERT_TRUE(StartLevel(level));
    Settle();
    EXPECT_TRUE(Shadow(1, 1));   // under the block: no generator reaches it
    EXPECT_FALSE(Shadow(1, 0));  // fed by (1, 1) falling
    EXPECT_FALSE(Shadow(0, 0));
    EXPECT_FALSE(Shadow(0, 2));

    // The left half prefers sliding right: the piece of (0, 2) takes the hole.
    Chip* slider = ChipAt(0, 2);
    Remove(1, 1);
    Settle();
    EXPECT_EQ(ChipAt(1, 1), slider);
    std::string why;
    EXPECT_TRUE(BoardFullAndAtRest(&why)) << why;
}

TEST_F(Gravity, ACellFedFromAboveNeverTakesASlide) {
    auto level = FullLevel(3, 3);
    Cell(*level, 1, 2).block_type = "TestBlock";
    Cell(*level, 1, 2).chip.clear();
    Cell(*level, 1, 2).generator = false;
    ASSERT_TRUE(StartLevel(level));
    Settle();
    Chip* above = ChipAt(0, 1);
    Chip* beside = ChipAt(1, 1);
    Remove(0, 0);
    Step();
    // Empty or not, (0, 0) is fed by its column: the diagonal neighbour stays where it is.
    Settle();
    EXPECT_EQ(ChipAt(0, 0), above);
    EXPECT_EQ(ChipAt(1, 1), beside);
}

TEST_F(Gravity, AHoleUnderAWallIsRefilledBySlides) {
    auto level = FullLevel(3, 4);
    level->wall_horizontal->push_back({1, 2});  // between (1, 2) and (1, 1)
    ASSERT_TRUE(StartLevel(level));
    Settle();
    EXPECT_TRUE(Shadow(1, 1));
    EXPECT_FALSE(Shadow(1, 2));
    Remove(1, 1);
    Remove(1, 0);
    Settle();
    std::string why;
    EXPECT_TRUE(BoardFullAndAtRest(&why)) << why;
}

TEST_F(Gravity, TheReachabilityWalkStopsAtCellsPointingBack) {
    auto level = PlainLevel(3, 1);
    Cell(*level, 0, 0).gravity = Side::Right;
    Cell(*level, 0, 0).generator = true;
    Cell(*level, 1, 0).gravity = Side::Right;
    Cell(*level, 2, 0).gravity = Side::Left;  // points back at (1, 0)
    ASSERT_TRUE(StartLevel(level));
    SlotGravity::Reshading();  // terminates
    EXPECT_FALSE(Shadow(0, 0));
    EXPECT_FALSE(Shadow(1, 0));
    EXPECT_TRUE(Shadow(2, 0));
}

// Two cells pointing at each other, one of them a generator.
TEST_F(Gravity, TheReachabilityWalkStopsAtTwoCellsPointingAtEachOther) {
    auto level = PlainLevel(2, 1);
    Cell(*level, 0, 0).gravity = Side::Right;
    Cell(*level, 0, 0).generator = true;
    Cell(*level, 1, 0).gravity = Side::Left;
    ASSERT_TRUE(StartLevel(level));
    SlotGravity::Reshading();
    EXPECT_FALSE(Shadow(0, 0));
    EXPECT_TRUE(Shadow(1, 0));
}

TEST_F(Gravity, ATeleportWaitsForItsTargetAndCarriesThePieceOver) {
    auto level = PlainLevel(2, 2);
    for (auto& s : *level->slots) s.chip = "SimpleChip";
    Cell(*level, 0, 0).teleport = {1, 1};
    // Walled apart: only the teleport leads from one column to the other.
    level->wall_vertical->push_back({1, 0});
    level->wall_vertical->push_back({1, 1});
    ASSERT_TRUE(StartLevel(level));
    Chip* traveller = ChipAt(0, 0);
    Step(60);
    EXPECT_EQ(ChipAt(0, 0), traveller);  // target full: nothing happens
    EXPECT_TRUE(Chip::busyList.empty());

    Remove(1, 0);  // (1, 1) falls into (1, 0), the target frees up
    bool shrank = false;
    for (int i = 0; i < 120 && ChipAt(1, 1) != traveller; ++i) Step();
    ASSERT_EQ(ChipAt(1, 1), traveller);
    for (int i = 0; i < 120 && traveller->busy; ++i) {
        shrank |= traveller->transform()->localScale.x < ProjectParameters::main->chip_scale * 0.5f;
        Step();
    }
    EXPECT_TRUE(shrank);
    Settle();
    EXPECT_EQ(ChipAt(1, 1), traveller);
    EXPECT_FLOAT_EQ(traveller->transform()->localScale.x, ProjectParameters::main->chip_scale);
    EXPECT_EQ(traveller->transform()->localPosition, engine::Vector3(0.f));
    // The piece above the teleport fell into it; nothing refills the top-left cell.
    EXPECT_NE(ChipAt(0, 0), nullptr);
    EXPECT_EQ(ChipAt(0, 1), nullptr);
}

TEST_F(Gravity, GeneratorColoursFavourRareColours) {
    ASSERT_TRUE(StartLevel(PlainLevel(1, 1)));
    Field& field = *FieldAssistant::main->field;
    field.colorCount = 3;
    const auto& mask = SessionAssistant::main->colorMask;
    field.chipsCount.fill(0);
    field.chipsCount[mask[0]] = 10;
    std::array<int, 3> seen{};
    for (int i = 0; i < 3000; ++i) ++seen[field.GetNewChipId(-1)];
    EXPECT_EQ(seen[0], 0);
    EXPECT_GT(seen[1], 1300);
    EXPECT_GT(seen[2], 1300);

    // Nothing on the board: every colour as likely; the colour to avoid never comes.
    field.chipsCount.fill(0);
    seen = {};
    for (int i = 0; i < 3000; ++i) ++seen[field.GetNewChipId(-1)];
    for (int n : seen) EXPECT_NEAR(n, 1000, 120);
    seen = {};
    for (int i = 0; i < 300; ++i) ++seen[field.GetNewChipId(1)];
    EXPECT_EQ(seen[1], 0);
}

namespace {
struct GeneratorKindsCase {
    float stone, bunny;
    const char* only;
};
class GravityGeneratorKinds : public Gravity, public ::testing::WithParamInterface<GeneratorKindsCase> {};
}  // namespace

TEST_P(GravityGeneratorKinds, GeneratorsMakeOnlyTheKindsTheLevelAsksFor) {
    const GeneratorKindsCase c = GetParam();
    auto level = PlainLevel(1, 1);
    level->stonePortion = c.stone;
    level->bunnyPortion = c.bunny;
    Cell(*level, 0, 0).generator = true;
    ASSERT_TRUE(StartLevel(level));
    std::set<std::string> kinds;
    for (int i = 0; i < 150; ++i) {
        Step(12);
        if (Chip* chip = ChipAt(0, 0)) {
            kinds.insert(chip->chipType);
            Remove(0, 0);
        }
    }
    EXPECT_EQ(kinds, std::set<std::string>{c.only});
}

INSTANTIATE_TEST_SUITE_P(Gravity, GravityGeneratorKinds,
                         ::testing::Values(GeneratorKindsCase{0.f, 0.f, "SimpleChip"},
                                           GeneratorKindsCase{1.f, 0.f, "Stone"},
                                           GeneratorKindsCase{0.f, 1.f, "BunnyChip"}),
                         [](const ::testing::TestParamInfo<GeneratorKindsCase>& i) {
                             return std::string(i.param.only);
                         });

TEST_F(Gravity, SugarComesAsTheMovesRunOut) {
    auto level = PlainLevel(2, 1);
    level->target = FieldTarget::SugarDrop;
    level->targetSugarDropsCount = 3;
    level->limit = 20;
    Cell(*level, 0, 0).generator = true;
    Cell(*level, 1, 0).generator = true;
    Cell(*level, 0, 0).chip = "SimpleChip";
    Cell(*level, 1, 0).chip = "SimpleChip";
    ASSERT_TRUE(StartLevel(level));
    SessionAssistant& session = *SessionAssistant::main;
    session.creatingSugarDropsCount = 3;
    Remove(0, 0);
    Remove(1, 0);
    Step(2);
    // All moves left: the first comes at once, and only one lives at a time.
    ASSERT_TRUE(ChipAt(0, 0) && ChipAt(1, 0));
    EXPECT_EQ(ChipAt(0, 0)->chipType, "Sugar");
    EXPECT_EQ(ChipAt(1, 0)->chipType, "SimpleChip");
    EXPECT_EQ(session.creatingSugarDropsCount, 2);

    struct Step_ {
        int moves;
        const char* kind;
    };
    // Second at most 80 % of the moves, third at most 60 %.
    for (const Step_ s : {Step_{17, "SimpleChip"}, Step_{16, "Sugar"}, Step_{13, "SimpleChip"},
                          Step_{12, "Sugar"}, Step_{1, "SimpleChip"}}) {
        session.movesCount = s.moves;
        Remove(0, 0);
        Remove(1, 0);
        Step(12);
        ASSERT_TRUE(ChipAt(0, 0)) << s.moves;
        EXPECT_EQ(ChipAt(0, 0)->chipType, s.kind) << s.moves << " moves left";
    }
    EXPECT_EQ(session.creatingSugarDropsCount, 0);
}
