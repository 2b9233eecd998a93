// scripts/install-deps against a package manager that is busy: it waits for the lock, within a
// bound, and says so. The package tools are stand-ins on PATH; nothing is installed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class InstallDeps : public ::testing::Test {
  protected:
    void SetUp() override {
        bin = fs::path(::testing::TempDir()) /
              ("install_deps_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(bin);
        fs::create_directories(bin);
        // Every package missing, so the script goes on to the package manager.
        Tool("dpkg-query", "exit 1");
        // sleep returns at once: the script's pauses between tries cost the test nothing.
        Tool("sleep", "exit 0");
        Tool("sudo", "exec \"$@\"");
    }
    void TearDown() override { fs::remove_all(bin); }

    void Tool(const std::string& name, const std::string& body) {
        const fs::path p = bin / name;
        std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(p, fs::perms::owner_all);
    }

    // apt-get that reports the lock held for its first `busy` calls, then answers `last`.
    void AptGet(int busy, const std::string& last = "exit 0") {
        Tool("apt-get", "n=$(cat '" + (bin / "calls").string() +
                            "' 2>/dev/null || echo 0); n=$((n + 1)); echo $n > '" + (bin / "calls").string() +
                            "'\nif [ $n -le " + std::to_string(busy) +
                            " ]; then echo 'E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by "
                            "process 4242 (apt-get)' >&2; exit 100; fi\n" +
                            last);
    }

    int Calls() const {
        std::ifstream in(bin / "calls");
        int n = 0;
        in >> n;
        return n;
    }

    struct Run {
        int code = -1;
        std::string err;
    };
    Run Script(const std::string& env = "") {
        const std::string script = std::string(ZF_TEST_FIXTURES) + "/../../scripts/install-deps";
        const fs::path err = bin / "err.txt";
        const std::string cmd = "PATH='" + bin.string() + ":/usr/bin:/bin' " + env + " bash '" + script +
                                "' >/dev/null 2>'" + err.string() + "'";
        const int status = std::system(cmd.c_str());
        Run r;
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(err);
        std::stringstream ss;
        ss << in.rdbuf();
        r.err = ss.str();
        return r;
    }

    fs::path bin;
};

}  // namespace

TEST_F(InstallDeps, WaitsForABusyPackageManagerThenGoesOn) {
    AptGet(3);
    const Run r = Script();
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Calls(), 5) << "three busy tries, then update and install";
    EXPECT_NE(r.err.find("the package manager is busy"), std::string::npos) << r.err;
}

TEST_F(InstallDeps, GivesUpAfterItsBoundWithAClearMessage) {
    AptGet(1000000);
    const Run r = Script("INSTALL_DEPS_LOCK_WAIT=0");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("stayed busy for 0 s"), std::string::npos) << r.err;
}

TEST_F(InstallDeps, OtherFailuresAreNotWaitedFor) {
    AptGet(0, "echo 'E: Unable to locate package frobnicate' >&2; exit 100");
    const Run r = Script();
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(Calls(), 1);
    EXPECT_NE(r.err.find("Unable to locate package"), std::string::npos) << r.err;
}
