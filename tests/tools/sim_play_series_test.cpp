// The runs of one play command share a process: each must still play exactly as it plays alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SimProcess.h"

using nlohmann::ordered_json;
using simtest::Result;

namespace {

struct SeriesCase {
    const char* name;
    const char* options;
    friend void PrintTo(const SeriesCase& c, std::ostream* os) { *os << c.name; }
};

class SimPlaySeries : public simtest::SimTest, public ::testing::WithParamInterface<SeriesCase> {};

// Three runs in one command against each run as a command of its own (seed 21 + i is run i's
// seed): a run that saw anything of the one before it, or a start that is not a fresh build's,
// moves the figures.
TEST_P(SimPlaySeries, EachRunPlaysAsItDoesAlone) {
    const std::string base = "play " + Fixture("sim_score6.json") + " --json " + GetParam().options;
    const Result series = Run(base + " --runs 3 --seed 21");
    ASSERT_EQ(series.exitCode, 0) << series.err;
    const auto all = ordered_json::parse(series.lines.at(0));
    double wins = 0, score = 0, frames = 0, movesLeft = 0, stars = 0;
    for (int i = 0; i < 3; ++i) {
        const Result alone = Run(base + " --runs 1 --seed " + std::to_string(21 + i));
        ASSERT_EQ(alone.exitCode, 0) << alone.err;
        const auto one = ordered_json::parse(alone.lines.at(0));
        wins += one["wins"].get<double>();
        score += one["meanScore"].get<double>();
        frames += one["meanFrames"].get<double>();
        movesLeft += one["meanMovesLeft"].get<double>();
        stars += one["meanStars"].get<double>();
    }
    EXPECT_EQ(all["wins"].get<double>(), wins);
    EXPECT_DOUBLE_EQ(all["meanScore"].get<double>() * 3, score);
    EXPECT_DOUBLE_EQ(all["meanFrames"].get<double>() * 3, frames);
    EXPECT_DOUBLE_EQ(all["meanMovesLeft"].get<double>() * 3, movesLeft);
    EXPECT_DOUBLE_EQ(all["meanStars"].get<double>() * 3, stars);
    EXPECT_GT(frames, 0.0);
}

// The equipped booster is spent by the first run and saved; the next run must have it again.
INSTANTIATE_TEST_SUITE_P(
    Setups, SimPlaySeries,
    ::testing::Values(SeriesCase{"Plain", ""},
                      SeriesCase{"EquippedMove", "--inventory '{\"move\":1,\"coins\":40}' --equip move"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
