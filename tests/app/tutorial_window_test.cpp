// A tutorial in the window, driven through the pointer as a player's fingers drive it: only the
// taught swap is taken, once, and nothing outside the lit cells answers.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "GameProcess.h"

using namespace gametest;

namespace {

class TutorialWindow : public Screenshot {};

}  // namespace

TEST_F(TutorialWindow, OnlyTheTaughtSwapIsTakenAndOnlyOnce) {
#if ZF_HAVE_SDL
    const fs::path script = dir / "steps.txt", out = dir / "shot.png";
    // The taught swap is (2, 3) down onto (2, 2); (0, 2) and (1, 2) are lit as its partners.
    std::ofstream(script) << "next\n"
                             "drag 4 4 Bottom\n"  // an unlit cell
                             "tap 5 5\ntap 5 4\n"
                             "dump\n"
                             "drag 2 3 Bottom\n"
                             "drag 2 2 Top\n"  // the same cells again while the first swap plays
                             "drag 2 3 Bottom\n"
                             "frames 20\n"
                             "drag 1 2 Right\n"  // lit cells, once the swap is under way
                             "tap 0 2\ntap 1 2\n"
                             "settle\n";
    const GameRun r = RunGame("--level '" + std::string(ZF_DEFAULT_DATA_DIR) +
                              "/levels/demo/tutorial_basic.json' --script '" + script.string() +
                              "' --screenshot '" + out.string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    const auto dumps = Dumps(r.output);
    ASSERT_EQ(dumps.size(), 2u) << r.output;
    EXPECT_EQ(dumps[0]["tutorial"], "MATCH_BASIC");
    EXPECT_EQ(dumps[0]["session"]["swapEvent"], 0) << "a touch outside the lit cells swapped";
    EXPECT_EQ(dumps[0]["session"]["movesCount"], 20);
    EXPECT_EQ(dumps[1]["session"]["swapEvent"], 1) << "more than the one taught swap was taken";
    EXPECT_EQ(dumps[1]["session"]["movesCount"], 19);
    EXPECT_GT(dumps[1]["session"]["score"].get<int>(), 0) << "the taught swap made no line";
    EXPECT_FALSE(dumps[1]["session"]["swaping"].get<bool>());
    EXPECT_EQ(dumps[1]["busy"], 0);
#endif
}
