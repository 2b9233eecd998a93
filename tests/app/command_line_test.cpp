// The game's command line: a mistake gets one short line and the usage exit code, as the
// simulator's do, and a level file the board cannot play is refused before anything runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "GameProcess.h"

using namespace gametest;

TEST(GameCommandLine, MistakesExit2WithAShortMessage) {
    struct Case {
        const char* args;
        const char* names;  // found in the message
    } cases[] = {
        {"--level-number 0", "--level-number"},    {"--level-number -4", "--level-number"},
        {"--level-number many", "--level-number"}, {"--frames 10", "--frames"},
        {"--no-such-option", "--no-such-option"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const GameRun r = RunGame(c.args);
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find(c.names), std::string::npos) << r.output;
        EXPECT_LT(r.output.size(), 200u) << r.output;
        size_t run = 0, longest = 0;
        for (char ch : r.output)
            longest = std::max(longest, run = std::isdigit(static_cast<unsigned char>(ch)) ? run + 1 : 0);
        EXPECT_LT(longest, 8u) << "no endless numbers: " << r.output;
    }
    EXPECT_EQ(RunGame("--help").status, 0);
}

TEST(GameCommandLine, ALevelFileTheBoardCannotPlayIsRefused) {
    const std::string file = std::string(ZF_TEST_FIXTURES) + "/levels/board_huge.json";
    const GameRun r = RunGame("--level '" + file + "' --screenshot /dev/null");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("\"width\" 60000 is outside 1..12"), std::string::npos) << r.output;
}
