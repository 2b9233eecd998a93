// A sugar-drop exit sits just outside its cell on the side the pieces leave by, beneath the pieces,
// whatever the cell's gravity.
#include <gtest/gtest.h>

#include <cmath>

#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "engine/SortingLayer.h"
#include "engine/SpriteRenderer.h"
#include "support/GameTest.h"

namespace Korvane {
namespace {

// Each pass builds a small board with one gravity, finds the exit under the middle slot and
// measures its offset against the distance to the neighbouring slot.
class SugarExit : public GameTest {};

TEST_F(SugarExit, TheExitLiesBeyondItsCellOnTheGravitysSideBeneathThePieces) {
    struct Case {
        Side gravity;
        float dx, dy;
    };
    // dx and dy form the unit step towards the gravity's side; y grows upwards, so Top is +1.
    for (const Case& c : {Case{Side::Bottom, 0, -1}, Case{Side::Top, 0, 1}, Case{Side::Left, -1, 0},
                          Case{Side::Right, 1, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.gravity));
        // GoogleTest runs SetUp once per test, so each pass rebuilds the board by hand; the last
        // SetUp is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        auto level = PlainLevel(3, 3);
        level->target = FieldTarget::SugarDrop;
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y) Cell(*level, x, y).gravity = c.gravity;
        // The middle cell has a neighbour on each side, so the slot looked up below exists for all
        // four gravities.
        Cell(*level, 1, 1).tags = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"SugarDrop"});
        ASSERT_TRUE(StartLevel(level));
        Slot* slot = Slot::GetSlot(int2(1, 1));
        ASSERT_NE(slot, nullptr);
        engine::Transform* exit = slot->transform()->Find("SugarDrop");
        ASSERT_NE(exit, nullptr);
        const engine::Vector3 d = exit->position() - slot->transform()->position();
        // The dot product with the unit step, divided by len, is the cosine of the angle between
        // them; 0.99 allows about 8 degrees.
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        const Slot* next = Slot::GetSlot(int2(1 + static_cast<int>(c.dx), 1 + static_cast<int>(c.dy)));
        ASSERT_NE(next, nullptr);
        const engine::Vector3 cell = next->transform()->position() - slot->transform()->position();
        const float cellSize = std::sqrt(cell.x * cell.x + cell.y * cell.y);
        // Along the gravity, past the cell's half but not on the next cell's middle.
        EXPECT_GT((d.x * c.dx + d.y * c.dy) / len, 0.99f) << d.x << ", " << d.y;
        EXPECT_GT(len, cellSize * 0.5f);
        EXPECT_LT(len, cellSize);
        auto* r = exit->gameObject->GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(r, nullptr);
        // The window's order of layers.
        engine::SortingLayer::SetLayers(
            {"Default", "Background", "Slots", "Chips", "SlotFront", "Foreground", "UI", "Tutorial"});
        // Strictly less, so an exit on the Chips layer itself fails.
        EXPECT_LT(engine::SortingLayer::GetLayerValueFromName(r->sortingLayerName),
                  engine::SortingLayer::GetLayerValueFromName("Chips"));
    }
}

}  // namespace
}  // namespace Korvane
