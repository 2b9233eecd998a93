#include <gtest/gtest.h>

#include "board/Chip.h"
#include "board/Slot.h"
#include "engine/World.h"
#include "session/SessionAssistant.h"
#include "support/GameTest.h"

using namespace Korvane;

namespace {

class GravityRefill : public GameTest {};

// Removes the pieces of the given cells at once, as a match would leave them.
void Empty(std::initializer_list<int2> cells) {
    for (int2 c : cells) {
        Slot* s = Slot::GetSlot(c);
        ASSERT_NE(s, nullptr) << c.ToString();
        if (Chip* chip = s->chip) {
            chip->ParentRemove();
            engine::Destroy(chip->gameObject);
        }
    }
}

}  // namespace

TEST_F(GravityRefill, BoardWithWallsTeleportAndTwoGravitiesFillsAgain) {
    ASSERT_TRUE(StartLevel("levels/board_refill.json"));
    Settle();
    std::string why;
    ASSERT_TRUE(BoardFullAndAtRest(&why)) << why;

    Empty({{0, 0},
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
           {6, 6}});
    Step();
    ASSERT_FALSE(BoardFullAndAtRest());
    const int frames = Settle();
    EXPECT_LT(frames, 20000);
    EXPECT_TRUE(BoardFullAndAtRest(&why)) << why;
}
