// What the pieces of the board report to the achievements: every plain piece and every bunny that
// is destroyed counts for the macaron achievement, other pieces do not.
#include <gtest/gtest.h>

#include "board/Chip.h"
#include "board/Slot.h"
#include "profile/AchievementsAssistant.h"
#include "support/GameTest.h"

using namespace Korvane;

namespace {

class AchievementEvents : public GameTest {
  protected:
    AchievementEvents() {
        boardOnly = true;
        BoardAndSessionOnly();
        parts.profile = true;
    }
    static int Macarons() { return AchievementsAssistant::main->GetCurrentCount("collect_macaron"); }
};

namespace {
struct MacaronCase {
    const char* chip;
    int counted;
};
class MacaronPieces : public AchievementEvents, public ::testing::WithParamInterface<MacaronCase> {};
}  // namespace

TEST_P(MacaronPieces, DestroyedPlainPiecesAndBunniesCountAsMacaronsAndStonesDoNot) {
    const MacaronCase& c = GetParam();
    auto level = PlainLevel(2, 1);
    Cell(*level, 0, 0).chip = c.chip;
    Cell(*level, 1, 0).chip = "SimpleChip";
    ASSERT_TRUE(StartLevel(level));
    Settle();
    engine::Ref<Chip> piece = ChipAt(0, 0);
    ASSERT_TRUE(piece) << c.chip;
    ASSERT_EQ(piece->chipType, c.chip);
    const int before = Macarons();
    piece->DestroyChip();
    for (int i = 0; i < 600 && piece; ++i) Step();
    ASSERT_FALSE(piece) << c.chip << " was not destroyed";
    EXPECT_EQ(Macarons() - before, c.counted) << c.chip;
    // The piece beside it was left alone and counts nothing.
    Step(30);
    EXPECT_EQ(Macarons() - before, c.counted) << c.chip;
}

INSTANTIATE_TEST_SUITE_P(AchievementEvents, MacaronPieces,
                         ::testing::Values(MacaronCase{"SimpleChip", 1}, MacaronCase{"BunnyChip", 1},
                                           MacaronCase{"Stone", 0}),
                         [](const ::testing::TestParamInfo<MacaronCase>& i) {
                             return std::string(i.param.chip);
                         });

}  // namespace
