// The play command from outside: the statistics line, its JSON form, and figures that depend only
// on the seed, never on how many worker processes shared the runs.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "SimProcess.h"
#include "support/TestJson.h"

using nlohmann::ordered_json;
using simtest::Result;

namespace {

class SimPlay : public simtest::SimTest {};

// The line without its wall-clock part, which is the one figure that may differ between runs.
std::string Figures(const std::string& line) {
    static const std::regex timing(R"(, [0-9]+ ms per run)");
    return std::regex_replace(line, timing, "");
}

}  // namespace

TEST_F(SimPlay, StatisticsLine) {
    const Result r = Run("play " + Fixture("sim_score6.json") + " --runs 3");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.lines.size(), 1u) << r.out;
    static const std::regex line(
        R"(level 1: 3 runs, [0-3] wins \([0-9]+\.[0-9]%\), score [0-9]+, stars [0-3]\.[0-9], moves left [0-9]+\.[0-9], )"
        R"([0-9]+\.[0-9] game s, [0-9]+ ms per run)");
    EXPECT_TRUE(std::regex_match(r.lines[0], line)) << r.lines[0];
}

// The same command twice, and spread over several workers: the same figures. Three short runs on
// two workers: one worker plays two of them, so a run's figures must not follow its worker.
TEST_F(SimPlay, FiguresDependOnlyOnTheSeed) {
    const std::string cmd = "play " + Fixture("sim_score6.json") + " --runs 3 --seed 11 --json";
    const Result one = Run(cmd);
    const Result again = Run(cmd);
    const Result spread = Run(cmd + " --jobs 2");
    const Result otherSeed = Run("play " + Fixture("sim_score6.json") + " --runs 3 --seed 12 --json");
    ASSERT_EQ(one.exitCode, 0) << one.err;
    ASSERT_EQ(spread.exitCode, 0) << spread.err;
    ASSERT_EQ(one.lines.size(), 1u);
    auto a = Korvane::test::OrderedJson(one.lines[0]);
    auto b = Korvane::test::OrderedJson(again.lines[0]);
    auto c = Korvane::test::OrderedJson(spread.lines[0]);
    auto d = Korvane::test::OrderedJson(otherSeed.lines[0]);
    std::vector<std::string> keys;
    for (const auto& [k, v] : a.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"level", "runs", "wins", "winRate", "meanScore", "meanStars",
                                              "meanMovesLeft", "meanGameSeconds", "meanFrames", "unfinished",
                                              "wallMsPerRun", "timed", "leftOfWins", "meanStarsOfWins",
                                              "threeStarRate", "losses", "nearMissShare"}));
    for (auto* j : {&a, &b, &c, &d}) j->erase("wallMsPerRun");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c) << "figures changed with --jobs";
    EXPECT_NE(a, d) << "another seed played exactly alike";
    EXPECT_EQ(a["runs"], 3);
    EXPECT_EQ(a["unfinished"], 0);
    EXPECT_GT(a["meanScore"].get<double>(), 0.0);
    EXPECT_GT(a["meanFrames"].get<double>(), 0.0);
    EXPECT_DOUBLE_EQ(a["meanGameSeconds"].get<double>(), a["meanFrames"].get<double>() / 60.0);
}

// The line says what the JSON says.
TEST_F(SimPlay, LineAndJsonAgree) {
    const std::string cmd = "play " + Fixture("sim_score6.json") + " --runs 2 --bot random --seed 3";
    const Result line = Run(cmd);
    const Result json = Run(cmd + " --json");
    ASSERT_EQ(line.exitCode, 0) << line.err;
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const auto j = Korvane::test::OrderedJson(json.lines.at(0));
    const std::string expected =
        "level 1: 2 runs, " + std::to_string(j["wins"].get<int>()) + " wins (" +
        fmt::format("{:.1f}%), score {:.0f}, stars {:.1f}, moves left {:.1f}, {:.1f} game s",
                    100.0 * j["winRate"].get<double>(), j["meanScore"].get<double>(),
                    j["meanStars"].get<double>(), j["meanMovesLeft"].get<double>(),
                    j["meanGameSeconds"].get<double>());
    EXPECT_EQ(Figures(line.lines.at(0)), expected);
}

// A run cut off by --max-seconds counts as unfinished.
TEST_F(SimPlay, UnfinishedRuns) {
    const Result r = Run("play " + Fixture("sim_score30.json") + " --runs 2 --max-seconds 3 --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = Korvane::test::OrderedJson(r.lines.at(0));
    EXPECT_EQ(j["unfinished"], 2);
    EXPECT_EQ(j["wins"], 0);
}

TEST_F(SimPlay, BadCommandLinesExit2AndBadLevelsExit3) {
    const std::string level = Fixture("sim_score30.json");
    for (const std::string& args :
         std::vector<std::string>{"play", "play " + level + " --runs 0", "play " + level + " --bot clever",
                                  "play " + level + " --jobs -1", "play " + level + " --runs many",
                                  "play " + level + " --max-seconds 0"}) {
        SCOPED_TRACE(args);
        const Result r = Run(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
    }
    const Result r = Run("play " + Fixture("bad_width.json"));
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("\"width\" is not an integer"), std::string::npos) << r.err;
}
