// The simulator on a player's data folder: one process owns a folder at a time, and a file-size
// limit makes saves fail without ending the run.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/DataFolderLock.h"
#include "tools/SimProcess.h"

namespace fs = std::filesystem;

namespace {

// Runs the simulator as a separate process on a scratch data folder and judges it by exit code and
// output. Each test gets an emptied folder, removed again afterwards. One test holds the folder's
// lock in its own process while the simulator tries to use it, then releases it and runs the same
// command again; the other runs the simulator under a shell file-size limit.
class SimDataFolder : public simtest::SimTest {
  protected:
    std::string dir;
    void SetUp() override {
        SimTest::SetUp();
        // A skip in the base SetUp does not end this one, so it is checked here; dir then stays
        // empty and TearDown leaves it alone.
        if (IsSkipped()) return;
        dir = Scratch("data");
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
};

}  // namespace

TEST_F(SimDataFolder, AFolderInUseIsRefusedWithAClearMessage) {
    std::string error;
    auto lock = engine::DataFolderLock::Acquire(dir, error);
    ASSERT_TRUE(lock) << error;
    const auto refused = Run("run " + Fixture("sim_line3.json") + " --data-dir '" + dir + "' --do dump");
    EXPECT_EQ(refused.exitCode, 4);
    EXPECT_NE(refused.err.find("is in use by another game or simulator"), std::string::npos) << refused.err;
    EXPECT_TRUE(refused.out.empty());
    lock.reset();
    const auto served = Run("run " + Fixture("sim_line3.json") + " --data-dir '" + dir + "' --do dump");
    EXPECT_EQ(served.exitCode, 0) << served.err;
}

TEST_F(SimDataFolder, AFileSizeLimitFailsTheSavesNotTheRun) {
    const std::string out = Scratch("limited_out.txt"), err = Scratch("limited_err.txt");
    // 4 KiB: the store cannot even be made.
    const std::string cmd = "ulimit -f 4 && '" + simPath + "' run " + Fixture("sim_score30.json") +
                            " --data-dir '" + dir + "' --do autoplay >'" + out + "' 2>'" + err + "'";
    const int status = std::system(cmd.c_str());
    // The value from system is a wait status, and its exit code means something only if the shell
    // ended normally.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << simtest::Slurp(err);
    const auto dumps = simtest::Lines(simtest::Slurp(out));
    ASSERT_FALSE(dumps.empty()) << simtest::Slurp(err);
}
