// A thorn's jump changes the board without a match or a swap; a board it leaves without a move
// must still be taken up by the shuffle, never left for the player to stare at.
#include <gtest/gtest.h>

#include "pieces/Thorn.h"
#include "pieces/obstacle_support.h"
#include "session/SessionSupport.h"

namespace Korvane::obstacles {
namespace {

class ThornShuffleTest : public ObstacleTest {};

TEST_F(ThornShuffleTest, ABoardAThornJumpLeavesWithoutAMoveIsTakenUpByTheShuffle) {
    // One move (the blue piece and its right neighbour swapped line up three reds); wherever the
    // thorn lands among the four simple pieces, it bursts one beside it and the move is gone.
    ASSERT_TRUE(StartBoard({
        "@Thorn X X X X",
        "X X X X X",
        "R R B R X",
    }));
    SettleQuiet(1.5f);
    ASSERT_FALSE(session()->FindHints().empty());
    ASSERT_TRUE(session()->isPlaying);
    ASSERT_EQ(SessionSupport::CurrentPage(), "Field");

    session()->swapEvent += Thorn::punchCountTime;
    ASSERT_TRUE(StepUntil([] { return !Thorn::all.empty() && Thorn::all.front()->slot->coord.y == 0; }, 600))
        << "the thorn never jumped";
    // Two simple pieces at most are left: no shuffle can make a move of them, so the level ends
    // as lost after the page has told the player.
    bool told = false;
    EXPECT_TRUE(StepUntil(
        [&] {
            told |= SessionSupport::CurrentPage() == "NoMatchMore";
            return SessionSupport::CurrentPage() == "YouLose";
        },
        60 * 60))
        << "page " << SessionSupport::CurrentPage() << ", isPlaying " << session()->isPlaying;
    EXPECT_TRUE(told);
    EXPECT_FALSE(session()->isPlaying);
}

}  // namespace
}  // namespace Korvane::obstacles
