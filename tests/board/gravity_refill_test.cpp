#include <gtest/gtest.h>

#include <string>

#include "board/Chip.h"
#include "board/Slot.h"
#include "engine/World.h"
#include "session/SessionAssistant.h"
#include "support/GameTest.h"

using namespace Korvane;

namespace {

class GravityRefill : public GameTest {
  protected:
    GravityRefill() { BoardAndSessionOnly(); }
    struct Outcome {
        int frames = 0;
        std::string colours;  // colour id per cell, in cell order
    };

    // Builds the board with generators, walls, a teleport and two gravity directions, empties
    // cells all over it and steps until it is quiet again.
    Outcome Run() {
        Outcome out;
        EXPECT_TRUE(StartLevel("levels/board_refill.json"));
        Settle();
        std::string why;
        EXPECT_TRUE(BoardFullAndAtRest(&why)) << why;
        for (int2 c : {int2{0, 0},
                       {0, 1},
                       {1, 1},
                       {1, 2},
                       {2, 5},
                       {3, 0},
                       {3, 1},
                       {4, 0},
                       {4, 3},
                       {5, 6},
                       {6, 3},
                       {6, 4},
                       {6, 6}}) {
            Chip* chip = ChipAt(c.x, c.y);
            EXPECT_NE(chip, nullptr) << c.ToString();
            if (!chip) continue;
            chip->ParentRemove();
            engine::Destroy(chip->gameObject);
        }
        Step();
        EXPECT_FALSE(BoardFullAndAtRest());
        out.frames = Settle();
        EXPECT_TRUE(BoardFullAndAtRest(&why)) << why;
        for (const auto& [c, s] : Slot::all) out.colours += s->chip ? std::to_string(s->chip->id) : "-";
        return out;
    }
};

}  // namespace

TEST_F(GravityRefill, ABoardWithWallsATeleportAndTwoGravitiesFillsAgainReproducibly) {
    const Outcome first = Run();
    EXPECT_LT(first.frames, 20000);

    // The same seed plays the same refill frame by frame.
    TearDown();
    SetUp();
    const Outcome again = Run();
    EXPECT_EQ(again.frames, first.frames);
    EXPECT_EQ(again.colours, first.colours);
}

TEST_F(GravityRefill, TheTeleportIsTheOnlyWayIntoItsColumn) {
    ASSERT_TRUE(StartLevel("levels/board_refill.json"));
    Settle();
    // Column 4 is walled off on both sides and has no generator.
    for (int y = 0; y < 7; ++y) {
        EXPECT_EQ((*Slot::GetSlot(4, y))[Side::Left], nullptr);
        EXPECT_EQ((*Slot::GetSlot(4, y))[Side::Right], nullptr);
    }
    Chip* bottom = ChipAt(3, 0);
    Chip* lowest = ChipAt(4, 0);
    lowest->ParentRemove();
    engine::DestroyImmediate(lowest->gameObject);
    Settle();
    // The column moved down one cell and its top was refilled with the teleport's piece.
    EXPECT_EQ(ChipAt(4, 6), bottom);
    std::string why;
    EXPECT_TRUE(BoardFullAndAtRest(&why)) << why;
}
