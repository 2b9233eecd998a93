// The balance table from the bot's results: a run that never ended is no loss. It gets a column
// of its own and makes the table fail.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/TestJson.h"

namespace fs = std::filesystem;

namespace {

const std::string kRoot = std::string(ZF_TEST_FIXTURES) + "/../..";

struct Table {
    int code = -1;
    std::string out, err;
};

// Results of the three bots for every shipped level, each win rate in the middle of the level's
// band; `unfinished` runs of 200 of the goal bot on level 23 and none elsewhere, and the goal bot's
// rate on level 23 moved by `shift` points.
Table Make(int unfinished, double shift = 0.0) {
    const fs::path dir = fs::path(::testing::TempDir()) /
                         ("balance_" + std::to_string(getpid()) + "_" + std::to_string(unfinished) + "_" +
                          std::to_string(static_cast<int>(shift)));
    fs::remove_all(dir);
    const nlohmann::json bands =
        Korvane::test::Json(std::ifstream(kRoot + "/data/levels/bands.json"))["levels"];
    for (const char* bot : {"goal", "best", "random"}) {
        fs::create_directories(dir / bot);
        for (const auto& [key, band] : bands.items()) {
            const int n = std::stoi(key);
            const bool shifted = n == 23 && std::string(bot) == "goal";
            const double rate =
                (band[0].get<double>() + band[1].get<double>() + (shifted ? 2 * shift : 0)) / 200.0;
            const nlohmann::json r = {{"runs", 200},
                                      {"winRate", rate},
                                      {"meanMovesLeft", 3.0},
                                      {"meanGameSeconds", 60},
                                      {"unfinished", n == 23 && std::string(bot) == "goal" ? unfinished : 0}};
            std::ofstream(dir / bot / (key + ".json")) << r.dump() << "\n";
        }
    }
    const std::string cmd = "python3 '" + kRoot + "/scripts/balance.py' table '" + dir.string() + "' >'" +
                            (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
    const int status = std::system(cmd.c_str());
    Table t;
    t.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto slurp = [](const fs::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    t.out = slurp(dir / "out");
    t.err = slurp(dir / "err");
    fs::remove_all(dir);
    return t;
}

std::string RowOf(const std::string& table, int level) {
    std::istringstream in(table);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("| " + std::to_string(level) + " |", 0) == 0) return line;
    return {};
}

}  // namespace

TEST(BalanceTable, UnfinishedRunsHaveTheirColumnAndFailTheTable) {
    if (std::system("python3 --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    const Table bad = Make(6);
    EXPECT_EQ(bad.code, 1) << bad.err;
    EXPECT_NE(bad.out.find("| Unfinished |"), std::string::npos) << bad.out;
    const std::string row = RowOf(bad.out, 23);
    ASSERT_FALSE(row.empty()) << bad.out;
    EXPECT_EQ(row.substr(row.rfind("| ", row.size() - 3)), "| **6** |") << row;
    EXPECT_NE(bad.err.find("6 run(s) never finished"), std::string::npos) << bad.err;

    const Table good = Make(0);
    EXPECT_EQ(good.code, 0) << good.err;
    const std::string row0 = RowOf(good.out, 23);
    EXPECT_EQ(row0.substr(row0.rfind("| ", row0.size() - 3)), "| 0 |") << row0;
}

// A level may stray a little beyond its band (the noise of 200 runs), not far.
TEST(BalanceTable, ALevelFarOutsideItsBandFailsTheTable) {
    if (std::system("python3 --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    const nlohmann::json band =
        Korvane::test::Json(std::ifstream(kRoot + "/data/levels/bands.json"))["levels"]["23"];
    const double half = (band[1].get<double>() - band[0].get<double>()) / 2.0;
    const Table near = Make(0, -(half + 3.0));
    EXPECT_EQ(near.code, 0) << near.err;
    EXPECT_NE(RowOf(near.out, 23).find("| yes |"), std::string::npos) << RowOf(near.out, 23);
    const Table far = Make(0, -(half + 15.0));
    EXPECT_EQ(far.code, 1) << far.err;
    EXPECT_NE(RowOf(far.out, 23).find("| **no** |"), std::string::npos) << RowOf(far.out, 23);
    EXPECT_NE(far.err.find("1 level(s) outside their band"), std::string::npos) << far.err;
}
