// Tutorials and duels from outside: the tutorial's buttons as steps, its dump entry, starting a
// level without it, and the duel's entry.
#include <gtest/gtest.h>

#include <string>

#include "SimProcess.h"

using nlohmann::ordered_json;
using simtest::Result;

namespace {

// Runs the simulator on tutorial and duel levels from the data folder and checks the JSON it
// dumps. The steps go in as --do options, and each test asserts exit code 0 before it touches a
// dump. Where no dump step is given, back() picks up the dump written when the run ends.
class SimTutorial : public simtest::SimTest {
  protected:
    static std::string Data(const std::string& path) { return std::string(ZF_DEFAULT_DATA_DIR) + "/" + path; }
    // The size check must come before e[2] and e[3], because operator[] on a const JSON array does
    // not check its index. Event names are lower case, unlike MATCH_BASIC in the dump.
    static bool Logged(const ordered_json& dump, const std::string& action) {
        for (const auto& e : dump["events"])
            if (e[0] == "c_tutorial" && e.size() == 4 && e[2] == "match_basic" && e[3] == action) return true;
        return false;
    }
};

}  // namespace

TEST_F(SimTutorial, NextTheTaughtSwapAndNextCompleteTheFirstTutorial) {
    const Result r =
        Run("run " + Data("levels/demo/tutorial_basic.json") +
            " --do dump --do next --do 'swap 2 3 Bottom' --do settle --do next --do dump --no-final-dump");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto dumps = r.Dumps();
    // With --no-final-dump only the two dump steps count: dumps[0] is the state before the first
    // next, dumps[1] the state after the last.
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0]["page"], "Tutorial");
    EXPECT_EQ(dumps[0]["tutorial"], "MATCH_BASIC");
    EXPECT_TRUE(dumps[0]["duel"].is_null());
    EXPECT_EQ(dumps[1]["page"], "Field");
    EXPECT_TRUE(dumps[1]["tutorial"].is_null());
    EXPECT_TRUE(Logged(dumps[1], "complete"));
    EXPECT_GT(dumps[1]["session"]["score"].get<int>(), 0) << "the taught swap made its line";
}

TEST_F(SimTutorial, SkipReturnsToTheBoardAndNoTutorialStartsWithout) {
    Result r = Run("run " + Data("levels/demo/tutorial_basic.json") + " --do skip --do 'wait 1'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto d = r.Dumps().back();
    EXPECT_EQ(d["page"], "Field");
    EXPECT_TRUE(Logged(d, "skip"));

    r = Run("run " + Data("levels/demo/tutorial_basic.json") +
            " --no-tutorial --do dump --do skip --no-final-dump");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // This dump is taken before the skip step, so it shows that the level opened on the board by
    // itself.
    d = r.Dumps().at(0);
    EXPECT_EQ(d["page"], "Field");
    EXPECT_TRUE(d["tutorial"].is_null());
    EXPECT_NE(r.err.find("no tutorial is running"), std::string::npos)
        << "a skip without a tutorial says why";
}

TEST_F(SimTutorial, ADuelDumpsTheTurnAndTheJamCounts) {
    const Result r = Run("run " + Data("levels/demo/duel_gentle.json") + " --do 'autoplay 1' --do 'wait 8'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto d = r.Dumps().back();
    ASSERT_TRUE(d["duel"].is_object());
    EXPECT_EQ(d["duel"]["playerTurn"], true);
    const int a = d["duel"]["jamAcount"].get<int>(), b = d["duel"]["jamBcount"].get<int>();
    EXPECT_GT(a, 0);
    EXPECT_GT(b, 0);
    // The cast keeps the division from being cut to a whole number: counts of 3 and 1 give 0.75,
    // not 0.
    EXPECT_NEAR(d["duel"]["target"].get<double>(), static_cast<double>(a) / (a + b), 1e-6);
}

// The bot makes the taught swap once and waits for the tutorial to move on; swapping the same cells
// again while the first swap played out left the board swapping for ever.
TEST_F(SimTutorial, TheBotPlaysATutorialLevelToItsEnd) {
    const Result r = Run("run " + Data("levels/demo/tutorial_basic.json") + " --do autoplay --do 'wait 3'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto d = r.Dumps().back();
    EXPECT_FALSE(d["result"].is_null()) << "the level never ended";
    EXPECT_TRUE(d["tutorial"].is_null());
    EXPECT_FALSE(d["session"]["swaping"].get<bool>());
}
