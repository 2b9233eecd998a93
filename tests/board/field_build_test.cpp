/*
 * Starts small levels and checks the board that results: cells and their links, walls, pieces,
 * colours and teleports. A test edits its level before StartLevel, because the build works from
 * the level as it is then, and afterwards reads the outcome through the static cell table, the
 * cell folder and the current field. Those statics are replaced by the next start, so pointers
 * taken from one board don't serve for the next. The parameterised fixtures derive from the common
 * one and add only their parameter.
 */
#include <gtest/gtest.h>

#include <set>
#include <unordered_map>

#include "board/Chip.h"
#include "board/FieldAssistant.h"
#include "board/Slot.h"
#include "board/SlotGravity.h"
#include "board/SlotTeleport.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "profile/ProjectParameters.h"
#include "session/SessionAssistant.h"
#include "support/GameTest.h"

using namespace Korvane;

namespace {

class FieldBuild : public GameTest {
  protected:
    // The fixture's constructor runs ahead of SetUp, so the choice is made before the scene is set
    // up.
    FieldBuild() { BoardAndSessionOnly(); }
    // Names of the children of a cell's object.
    static std::vector<std::string> Children(int x, int y) {
        std::vector<std::string> out;
        // A cell that doesn't exist gives an empty list.
        if (Slot* s = Slot::GetSlot(x, y))
            for (engine::Transform* t : s->transform()->children()) out.push_back(t->gameObject->name);
        return out;
    }
    // Walls are child objects of cells and are recognised by the start of their name; rfind with
    // position 0 matches there and nowhere else. A segment drawn from both of its cells would
    // count twice.
    static int CountWalls() {
        int n = 0;
        for (const auto& [c, s] : Slot::all)
            for (engine::Transform* t : s->transform()->children())
                if (t->gameObject->name.rfind("Wall_", 0) == 0) ++n;
        return n;
    }
};

}  // namespace

TEST_F(FieldBuild, CellsAreCentredNamedAndCheckered) {
    // Set before the build, which uses it as the distance between cells. With 1 the nine columns
    // lie around zero at x - 4, so column 0 is at -4 and column 8 at 4.
    ProjectParameters::main->slot_offset = 1.f;
    ASSERT_TRUE(StartLevel("levels/board_9x9.json"));
    ASSERT_EQ(Slot::all.size(), 81u);
    Slot* corner = Slot::GetSlot(0, 0);
    Slot* far = Slot::GetSlot(8, 8);
    ASSERT_TRUE(corner && far);
    EXPECT_EQ(corner->transform()->position(), engine::Vector3(-4.f, -4.f, 0.f));
    EXPECT_EQ(far->transform()->position(), engine::Vector3(4.f, 4.f, 0.f));
    EXPECT_EQ(Slot::GetSlot(3, 2)->gameObject->name, "Slot_3x2");
    EXPECT_EQ(Slot::GetSlot(3, 2)->transform()->parent(), Slot::folder->transform);
    // The checkerboard alternates the two cell templates.
    EXPECT_EQ(Slot::GetSlot(0, 0)->GetComponent<engine::SpriteRenderer>()->sprite, "cell_0");
    EXPECT_EQ(Slot::GetSlot(1, 0)->GetComponent<engine::SpriteRenderer>()->sprite, "cell_1");
    EXPECT_EQ(Slot::GetSlot(1, 1)->GetComponent<engine::SpriteRenderer>()->sprite, "cell_0");
    // Every cell has eight neighbour entries: present inside, absent off the board.
    EXPECT_EQ((*Slot::GetSlot(4, 4))[Side::TopLeft], Slot::GetSlot(3, 5));
    EXPECT_EQ((*corner)[Side::Left], nullptr);
    // Side::Null is no direction, yet looking it up is allowed and gives null.
    EXPECT_EQ((*corner)[Side::Null], nullptr);
    // One wall segment per board edge: 4 x 9.
    EXPECT_EQ(CountWalls(), 36);
}

TEST_F(FieldBuild, ACellListedTwiceIsBuiltOnceFromItsFirstEntry) {
    auto level = PlainLevel(3, 3);
    Cell(*level, 1, 0).chip = "Stone";
    // The second entry differs from the first in piece and generator, so the finished cell shows
    // which of them was used.
    SlotSettings again({1, 0});
    again.chip = "SimpleChip";
    again.generator = true;
    level->slots->push_back(again);
    ASSERT_TRUE(StartLevel(level));
    EXPECT_EQ(Slot::all.size(), 9u);
    ASSERT_NE(ChipAt(1, 0), nullptr);
    EXPECT_EQ(ChipAt(1, 0)->chipType, "Stone");
    EXPECT_FALSE(Slot::GetSlot(1, 0)->generator);
    // The cell table is keyed by position and could hide a second object, so the objects in the
    // folder are counted as well. Each comparison adds 0 or 1.
    int named = 0;
    for (engine::Transform* t : Slot::folder->transform->children())
        named += t->gameObject->name == "Slot_1x0";
    EXPECT_EQ(named, 1);
}

namespace {
// The cases fit (colorId - 1 + level - 1) % 6. Level 3 with colour 1 gives 0 + 2 = 2, while level
// 6 with colour 2 gives 1 + 5 = 6, which wraps round to 0.
struct ColourMaskCase {
    int level;
    int colorId;  // as in the level text: 1-based logical colour
    int actual;
};
class FieldColourMask : public FieldBuild, public ::testing::WithParamInterface<ColourMaskCase> {};
}  // namespace

TEST_P(FieldColourMask, RotatesLogicalColoursByLevelNumber) {
    const ColourMaskCase c = GetParam();
    auto level = PlainLevel(1, 1, c.level);
    Cell(*level, 0, 0).chip = "SimpleChip";
    Cell(*level, 0, 0).color_id = c.colorId;
    ASSERT_TRUE(StartLevel(level));
    Chip* chip = ChipAt(0, 0);
    ASSERT_NE(chip, nullptr) << "level " << c.level;
    EXPECT_EQ(chip->id, c.actual) << "level " << c.level;
    // The name follows the colour after the rotation, not the one written in the level text.
    EXPECT_EQ(chip->gameObject->name, "SimpleChip" + Chip::chipTypes[c.actual]);
    // The first fill counts the colour of every coloured cell, with or without a piece.
    EXPECT_EQ(FieldAssistant::main->field->chipsCount[c.actual], 1) << "level " << c.level;
}

INSTANTIATE_TEST_SUITE_P(FieldBuild, FieldColourMask,
                         ::testing::Values(ColourMaskCase{1, 1, 0}, ColourMaskCase{2, 1, 1},
                                           ColourMaskCase{3, 1, 2}, ColourMaskCase{6, 2, 0},
                                           ColourMaskCase{3, 5, 0}),
                         [](const ::testing::TestParamInfo<ColourMaskCase>& i) {
                             // GoogleTest wants unique suffixes of letters, digits and
                             // underscores, so level and colour are both spelled into the name.
                             return "level" + std::to_string(i.param.level) + "_colour" +
                                    std::to_string(i.param.colorId);
                         });

namespace {
class FieldFirstFill : public FieldBuild, public ::testing::WithParamInterface<uint64_t> {
  protected:
    // Set in the constructor so that the seed is in place before SetUp runs.
    FieldFirstFill() { seed = GetParam(); }
};
}  // namespace

TEST_P(FieldFirstFill, NeverCompletesALineWithTwoEarlierCells) {
    // Many boards, many seeds: a random cell never equals two same-coloured cells beyond it in
    // one straight direction when both were coloured before it (level-text order).
    const uint64_t s = seed;
    auto level = PlainLevel(8, 8);
    // With so few colours equal pairs are common, so the comparison at the end is reached often.
    level->colorCount = 3;
    // Remembers each cell's place in the level text, which is the order of colouring.
    std::unordered_map<int2, int> order;
    int i = 0;
    for (auto& cell : *level->slots) {
        cell.chip = "SimpleChip";
        order[cell.position] = i++;
    }
    ASSERT_TRUE(StartLevel(level));
    const Field& field = *FieldAssistant::main->field;
    for (const auto& [c, cell] : field.slots)
        for (Side side : {Side::Top, Side::Bottom, Side::Right, Side::Left}) {
            // The two cells next in line: from (2, 0) to the left these are (1, 0) and (0, 0).
            const int2 p = c + side;
            const int2 q = p + side;
            const SlotSettings* ps = field.slots.Find(p);
            const SlotSettings* qs = field.slots.Find(q);
            // Pairs that leave the board are skipped before the order is looked up, as the lookup
            // would add missing cells to the map. A pair with a later cell is skipped because its
            // colour wasn't known when this cell was coloured. A cell filled in between two equal
            // ones is not covered by this check.
            if (!ps || !qs || order[p] > order[c] || order[q] > order[c]) continue;
            if (ps->color_id == qs->color_id) {
                EXPECT_NE(cell.color_id, ps->color_id) << "seed " << s << " cell " << c.ToString();
            }
        }
}

// The end of the range is left out, so the seeds are 1 to 40.
INSTANTIATE_TEST_SUITE_P(FieldBuild, FieldFirstFill, ::testing::Range<uint64_t>(1, 41),
                         [](const ::testing::TestParamInfo<uint64_t>& i) {
                             return "seed" + std::to_string(i.param);
                         });

TEST_F(FieldBuild, AColourIsChosenEvenWhenEveryCandidateIsExcluded) {
    auto level = PlainLevel(3, 3);
    level->colorCount = 2;
    // (2, 0) sees colour 1 twice to its left and colour 2 twice above it.
    Cell(*level, 0, 0).color_id = 1;
    // Together with (0, 0) this rules out colour 1 for (2, 0), and the next two lines rule out
    // colour 2, the only other one.
    Cell(*level, 1, 0).color_id = 1;
    Cell(*level, 2, 1).color_id = 2;
    Cell(*level, 2, 2).color_id = 2;
    // Coloured after its neighbours: move it to the end of the text.
    auto& slots = *level->slots;
    // The predicate is false for (2, 0) alone, so that cell goes last and the others keep their
    // order. The access to the last element below relies on this.
    std::stable_partition(slots.begin(), slots.end(), [](const SlotSettings& s) {
        return !(s.position == int2{2, 0});
    });
    slots.back().chip = "SimpleChip";
    ASSERT_TRUE(StartLevel(level));
    ASSERT_NE(ChipAt(2, 0), nullptr);
    // Either colour completes a line, so the test asks only for a piece of one of the two; ids
    // count from 0, the level text from 1.
    EXPECT_TRUE(ChipAt(2, 0)->id == 0 || ChipAt(2, 0)->id == 1);
}

TEST_F(FieldBuild, WallsCutStraightLinksBothWaysAndCornersCutTheDiagonal) {
    auto level = PlainLevel(5, 5);
    // A vertical wall is listed under the cell to its right, a horizontal one under the cell above
    // it.
    level->wall_vertical->push_back({3, 2});    // between (2, 2) and (3, 2)
    level->wall_vertical->push_back({1, 1});    // (1, 1) left ...
    level->wall_horizontal->push_back({1, 1});  // ... and bottom: a corner
    ASSERT_TRUE(StartLevel(level));
    Slot* a = Slot::GetSlot(3, 2);
    Slot* b = Slot::GetSlot(2, 2);
    EXPECT_EQ((*a)[Side::Left], nullptr);
    EXPECT_EQ((*b)[Side::Right], nullptr);
    // Both cells record the wall, each under its own side, in step with the two links that are
    // gone.
    EXPECT_TRUE(a->wallMask[static_cast<int>(Side::Left)]);
    EXPECT_TRUE(b->wallMask[static_cast<int>(Side::Right)]);
    // Other links of the two cells stay.
    EXPECT_EQ((*a)[Side::TopLeft], Slot::GetSlot(2, 3));
    EXPECT_EQ((*b)[Side::Top], Slot::GetSlot(2, 3));

    Slot* c = Slot::GetSlot(1, 1);
    // Walls on the left and bottom of (1, 1) meet at the corner it shares with (0, 0), so that
    // diagonal is cut from both ends.
    EXPECT_EQ((*c)[Side::BottomLeft], nullptr);
    EXPECT_EQ((*Slot::GetSlot(0, 0))[Side::TopRight], nullptr);
    EXPECT_EQ((*c)[Side::TopLeft], Slot::GetSlot(0, 2));  // only the corner's own diagonal goes
    EXPECT_EQ((*c)[Side::BottomRight], Slot::GetSlot(2, 0));

    // Perimeter 20 + one segment per inner wall (the corner has two), each drawn once.
    EXPECT_EQ(CountWalls(), 23);
    // The segment may hang from either of the two cells, so both are searched and the sum has to
    // be one.
    int between = 0;
    for (const auto& name : Children(3, 2)) between += name == "Wall_Left";
    for (const auto& name : Children(2, 2)) between += name == "Wall_Right";
    EXPECT_EQ(between, 1);
}

TEST_F(FieldBuild, TeleportWithoutTargetCellIsRemovedAndOthersAreMarked) {
    auto level = PlainLevel(3, 3);
    Cell(*level, 0, 0).teleport = {2, 2};
    Cell(*level, 1, 0).teleport = {7, 7};  // no such cell
    engine::LogCapture log;
    ASSERT_TRUE(StartLevel(level));
    Step();
    ASSERT_TRUE(Slot::GetSlot(0, 0)->slotTeleport);
    EXPECT_EQ(Slot::GetSlot(0, 0)->slotTeleport->target.get(), Slot::GetSlot(2, 2));
    EXPECT_TRUE(Slot::GetSlot(2, 2)->teleportTarget);
    EXPECT_FALSE(Slot::GetSlot(1, 0)->slotTeleport);
    // The component itself must be gone as well, not just the cell's reference to it.
    EXPECT_EQ(Slot::GetSlot(1, 0)->GetComponent<SlotTeleport>(), nullptr);
    EXPECT_TRUE(log.Contains("no cell"));
    // Cells without a teleport have no component at all.
    EXPECT_EQ(Slot::GetSlot(1, 1)->GetComponent<SlotTeleport>(), nullptr);
    // The shared list of teleports has to drop the removed one too.
    EXPECT_EQ(SlotGravity::slotteleports.size(), 1u);
    const auto source = Children(0, 0);
    const auto target = Children(2, 2);
    // Both ends carry a marker object, with different names for the source and the target.
    EXPECT_NE(std::find(source.begin(), source.end(), "Teleport"), source.end());
    EXPECT_NE(std::find(target.begin(), target.end(), "TTarget"), target.end());
}

TEST_F(FieldBuild, UnknownPiecesAndMissingBlockKindsLeaveTheCellEmpty) {
    auto level = PlainLevel(3, 1);
    // Each of the three cells tries one case, and a bad entry must not make the start of the level
    // fail.
    Cell(*level, 0, 0).chip = "NoSuchPiece";
    Cell(*level, 1, 0).chip = "SimpleChip";
    Cell(*level, 1, 0).block_type = "NoSuchBlock";
    Cell(*level, 2, 0).chip = "Sugar";
    engine::LogCapture log;
    ASSERT_TRUE(StartLevel(level));
    EXPECT_EQ(ChipAt(0, 0), nullptr);
    // A block kind without a template is skipped with a log line; the piece is still placed.
    EXPECT_TRUE(log.Contains("NoSuchBlock"));
    EXPECT_FALSE(Slot::GetSlot(1, 0)->block);
    ASSERT_NE(ChipAt(1, 0), nullptr);
    ASSERT_NE(ChipAt(2, 0), nullptr);
    EXPECT_EQ(ChipAt(2, 0)->chipType, "Sugar");
    // Sugar has no colour, so its name has no colour suffix as a simple piece's has.
    EXPECT_EQ(ChipAt(2, 0)->gameObject->name, "Sugar");
    // Pieces are scaled by their kind's parameter.
    EXPECT_FLOAT_EQ(ChipAt(1, 0)->transform()->localScale.x, ProjectParameters::main->chip_scale);
    EXPECT_FLOAT_EQ(ChipAt(2, 0)->transform()->localScale.x, ProjectParameters::main->sugardrop_scale);
}

namespace {
class FieldSugarExit : public FieldBuild, public ::testing::WithParamInterface<bool> {};
}  // namespace

TEST_P(FieldSugarExit, OnlyOnSugarLevels) {
    const bool sugarLevel = GetParam();
    auto level = PlainLevel(2, 2);
    if (sugarLevel) level->target = FieldTarget::SugarDrop;
    // The tag is present in both runs and only the level's target differs, so the target alone
    // decides about the exit.
    Cell(*level, 0, 0).tags->push_back("SugarDrop");
    ASSERT_TRUE(StartLevel(level));
    EXPECT_EQ(Slot::GetSlot(0, 0)->sugarDropSlot, sugarLevel);
    const auto kids = Children(0, 0);
    EXPECT_EQ(std::find(kids.begin(), kids.end(), "SugarDrop") != kids.end(), sugarLevel);
}

INSTANTIATE_TEST_SUITE_P(FieldBuild, FieldSugarExit, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? "SugarLevel" : "OtherLevel";
                         });

TEST_F(FieldBuild, RebuildingReplacesTheBoard) {
    ASSERT_TRUE(StartLevel("levels/board_9x9.json"));
    Settle();
    // Kept only to compare addresses; it must not be dereferenced once the second level has
    // started.
    engine::GameObject* old = Slot::folder.get();
    auto level = PlainLevel(3, 2, 2);
    ASSERT_TRUE(StartLevel(level));
    Step();
    EXPECT_NE(Slot::folder.get(), old);
    EXPECT_EQ(Slot::all.size(), 6u);
    EXPECT_EQ(FieldAssistant::main->field->width, 3);
    // The list of busy pieces is static, so a piece left over from the first board would show up
    // here.
    EXPECT_TRUE(Chip::busyList.empty());
}
