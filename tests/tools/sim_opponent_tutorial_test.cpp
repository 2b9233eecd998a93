// The levels that teach the duel and the boss, played by the bot from their tutorial to their end:
// a tutorial step left up while the computer waited for it stopped a duel for good.
#include <gtest/gtest.h>

#include <string>

#include "SimProcess.h"

using simtest::Result;

namespace {

class SimOpponentTutorial : public simtest::SimTest {};

}  // namespace

TEST_F(SimOpponentTutorial, TheBotPlaysTheDuelAndBossLevelsThroughTheirTutorials) {
    for (const char* level : {"25", "27"}) {
        const Result r = Run("play " + std::string(ZF_DEFAULT_DATA_DIR) +
                             "/resources/ep/ep_0002.txt --level " + level + " --runs 2 --jobs 2 --json");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto stats = r.Dumps();
        ASSERT_EQ(stats.size(), 1u) << r.out;
        EXPECT_EQ(stats[0]["unfinished"], 0) << "level " << level << " did not come to an end";
    }
}
