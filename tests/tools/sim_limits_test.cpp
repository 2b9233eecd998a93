// What the simulator takes from outside is bounded: a level file far larger than any level is
// refused before it is read, a JSON object with no level keys is no level, steps cannot ask for
// days of game time, and a huge word is not echoed whole into a message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tools/SimProcess.h"

namespace {
class SimLimits : public simtest::SimTest {};
}  // namespace

TEST_F(SimLimits, AFileFarLargerThanALevelIsRefusedUnread) {
    const std::string big = Scratch("big.json");
    { std::ofstream(big) << "["; }
    std::filesystem::resize_file(big, 50u << 20);  // sparse: costs no disk
    for (const char* command : {"validate", "run"}) {
        SCOPED_TRACE(command);
        const auto r = Run(std::string(command) + " '" + big + "'");
        EXPECT_EQ(r.exitCode, 3) << r.err;  // unreadable
        EXPECT_NE(r.err.find("is larger than 24 MiB"), std::string::npos) << r.err;
    }
    std::filesystem::remove(big);
}

TEST_F(SimLimits, AJsonObjectWithNoLevelKeysIsNoLevel) {
    const std::string path = WriteScratch("settings.json", R"({"music": true, "volume": 3})");
    const auto r = Run("validate '" + path + "'");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("has none of a level's keys"), std::string::npos) << r.out;
}

TEST_F(SimLimits, StepsAreBoundedAndHugeWordsCut) {
    const std::string level = Fixture("sim_line3.json");
    const std::string huge(5000, 'x');
    struct Case {
        std::string step;
        std::string message;
    } cases[] = {
        {"frames 1000001", "from 0 to 1000000"},
        {"frames 99999999999999999999", "from 0 to 1000000"},
        {"wait 3601", "from 0 to 3600"},
        {"wait 1e300", "from 0 to 3600"},
        {"settle 86400", "from 0 to 3600"},
        {"screen 540 960 611111111111110", "from 0 to 3600"},
        {"screen 540 " + huge, "(5000 characters)"},
        {"swap " + huge + " 1 Top", "(5000 characters)"},
        {huge, "(5000 characters)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step.substr(0, 40));
        const auto r = Run("run " + level + " --do '" + c.step + "'");
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err.substr(0, 300);
        EXPECT_LT(r.err.size(), 400u);
    }
    // The largest bounded steps are still taken.
    const auto ok = Run("run " + level + " --do 'frames 2' --do 'wait 0.1' --no-final-dump");
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
}
