#pragma once
// Runs the built simulator (named by ZF_SIM) and collects what it printed, for the tests of its
// commands.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Json.h"

namespace simtest {

struct Result {
    int exitCode = -1;
    std::string out;  // standard output as printed
    std::vector<std::string> lines;
    std::string err;

    // Every line of standard output as a JSON object; a line that is none fails the test.
    std::vector<nlohmann::ordered_json> Dumps() const {
        std::vector<nlohmann::ordered_json> dumps;
        for (const auto& l : lines) {
            auto j = engine::ParseOrderedJson(l);
            EXPECT_TRUE(j.is_object()) << "not a JSON object: " << l;
            dumps.push_back(std::move(j));
        }
        return dumps;
    }
};

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class SimTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* sim = std::getenv("ZF_SIM");
        if (!sim || !std::ifstream(sim)) GTEST_SKIP() << "ZF_SIM does not name the built simulator";
        simPath = sim;
    }

    // A scratch path of this test alone: ctest runs the tests of this program side by side.
    static std::string Scratch(const std::string& name) {
        // A parameterised test's name holds a '/'.
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '_');
        return ::testing::TempDir() + "/" + test + "_" + std::to_string(getpid()) + "_" + name;
    }

    static std::string Fixture(const std::string& name) {
        return "'" + std::string(ZF_TEST_FIXTURES) + "/levels/" + name + "'";
    }

    static std::string WriteScratch(const std::string& name, const std::string& text) {
        const std::string path = Scratch(name);
        std::ofstream(path) << text;
        return path;
    }

    // args are passed to the shell as they stand (quote them).
    Result Run(const std::string& args) {
        const std::string out = Scratch("out.txt");
        const std::string err = Scratch("err.txt");
        const std::string cmd = "'" + simPath + "' " + args + " >'" + out + "' 2>'" + err + "'";
        const int status = std::system(cmd.c_str());
        Result r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = Slurp(out);
        r.lines = Lines(r.out);
        r.err = Slurp(err);
        return r;
    }

    // The interface joins the scene separately; without it the dump's page is null.
    bool HasInterface() {
        const Result r = Run("run '" + std::string(ZF_TEST_FIXTURES) + "/levels/sim_line3.json'");
        const auto j = engine::ParseJson(r.out);
        return !(j.is_object() && j["page"].is_null());
    }

    std::string simPath;
};

}  // namespace simtest
