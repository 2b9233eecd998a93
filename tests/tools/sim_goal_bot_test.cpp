// The goal bot from outside: on a small board without refills, where the move worth most to the
// hint is not the one the goal needs, it takes the goal's move. Bots think
// before each move on a timed level only.
#include <gtest/gtest.h>

#include <string>

#include "SimProcess.h"
#include "support/TestJson.h"

using nlohmann::ordered_json;
using simtest::Result;

namespace {

class SimGoalBot : public simtest::SimTest {
  protected:
    // The dump after the bot's first move has played out.
    ordered_json AfterOneMove(const std::string& fixture, const std::string& options) {
        const Result r =
            Run("run " + Fixture(fixture) + " " + options + " --do 'autoplay 1' --do 'settle 10'");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        if (r.lines.empty()) return ordered_json::object();
        return Korvane::test::OrderedJson(r.lines.back());
    }
};

// Seeds change the board's colours (the level's colour slots are rotated), not its shape.
class SimGoalBotSeeds : public SimGoalBot, public ::testing::WithParamInterface<int> {};

// One line of the goal's colour can be made; another line, under the crates, is worth more to the
// hint (and to the best bot). Without refills, only the goal's line wins the level in one move.
TEST_P(SimGoalBotSeeds, TakesTheGoalColourOverTheHintsFavourite) {
    const std::string seed = " --seed " + std::to_string(GetParam());
    const ordered_json d = AfterOneMove("goal_bot_colour.json", "--bot goal" + seed);
    EXPECT_EQ(d["result"], "win") << d["session"].dump();
    EXPECT_EQ(d["session"]["countOfEachTargetCount"], Korvane::test::OrderedJson("[0,0,0,0,0,0]"));
    const ordered_json best = AfterOneMove("goal_bot_colour.json", "--bot best" + seed);
    EXPECT_TRUE(best["result"].is_null()) << "the board no longer tells the two bots apart";
}

INSTANTIATE_TEST_SUITE_P(Seeds, SimGoalBotSeeds, ::testing::Values(1, 2, 3));

// The same board with a time limit: the bot looks at the quiet board for the thinking time before
// its move; a limit of moves costs no thinking. (The goal bot's choice does not hang on the random
// generator, so both runs make the same move.)
TEST_F(SimGoalBot, ThinkingTimeCountsOnTimedLevelsOnly) {
    struct Case {
        const char* fixture;
        const char* bot;
        long longerBy;  // at least this many frames more with --think 1.5 than with 0
    };
    const Case cases[] = {
        {"goal_bot_timed.json", "goal", 60},
        {"goal_bot_colour.json", "goal", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " " + c.bot);
        const Result quick = Run("run " + Fixture(c.fixture) + " --bot " + c.bot +
                                 " --think 0 --do 'autoplay 1' --do dump --no-final-dump");
        const Result slow = Run("run " + Fixture(c.fixture) + " --bot " + c.bot +
                                " --think 1.5 --do 'autoplay 1' --do dump --no-final-dump");
        ASSERT_EQ(quick.exitCode, 0) << quick.err;
        ASSERT_EQ(slow.exitCode, 0) << slow.err;
        const long a = Korvane::test::OrderedJson(quick.lines.at(0))["frame"].get<long>();
        const long b = Korvane::test::OrderedJson(slow.lines.at(0))["frame"].get<long>();
        if (c.longerBy > 0)
            EXPECT_GE(b - a, c.longerBy);
        else
            EXPECT_EQ(a, b);
    }
}

// What the balance report reads: the goal bot wins every run in one move on the colour board.
TEST_F(SimGoalBot, PlayFiguresOfWonRuns) {
    const Result r = Run("play " + Fixture("goal_bot_colour.json") + " --bot goal --runs 2 --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = Korvane::test::OrderedJson(r.lines.at(0));
    EXPECT_EQ(j["wins"], 2);
    EXPECT_EQ(j["timed"], false);
    // One move of five made; the burst may take the last one along.
    EXPECT_GE(j["leftOfWins"]["q1"].get<double>(), 3.0);
    EXPECT_LE(j["leftOfWins"]["q3"].get<double>(), 4.0);
    EXPECT_EQ(j["losses"], 0);
    EXPECT_TRUE(j["nearMissShare"].is_null());
    EXPECT_EQ(j["unfinished"], 0);
}

// A lost run counts as a near miss when the goals lacked at most two pieces: with one move, the
// best bot takes the line under the crates and leaves every piece of the goal colour on the board.
TEST_F(SimGoalBot, NearMissesOfLostRuns) {
    const std::string level = simtest::Slurp(std::string(ZF_TEST_FIXTURES) + "/levels/goal_bot_colour.json");
    struct Case {
        const char* asked;  // target_color_values
        double share;
    };
    for (const Case& c : {Case{"0,3", 0.0}, Case{"0,2", 1.0}}) {
        SCOPED_TRACE(c.asked);
        std::string text = level;
        auto put = [&text](const std::string& from, const std::string& to) {
            text.replace(text.find(from), from.size(), to);
        };
        put("\"limit\": 5", "\"limit\": 1");
        put("\"0,3\"", std::string("\"") + c.asked + "\"");
        const std::string path = WriteScratch(std::string("near_") + c.asked + ".json", text);
        const Result r = Run("play '" + path + "' --bot best --runs 1 --json");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto j = Korvane::test::OrderedJson(r.lines.at(0));
        EXPECT_EQ(j["losses"], 1);
        EXPECT_EQ(j["nearMissShare"], c.share);
    }
}

TEST_F(SimGoalBot, BadThinkingTimeIsACommandLineError) {
    const Result r = Run("run " + Fixture("goal_bot_colour.json") + " --think -1");
    EXPECT_EQ(r.exitCode, 2) << r.err;
}

}  // namespace
