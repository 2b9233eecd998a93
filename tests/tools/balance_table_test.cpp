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

namespace fs = std::filesystem;

namespace {

const std::string kRoot = std::string(ZF_TEST_FIXTURES) + "/../..";

struct Table {
    int code = -1;
    std::string out, err;
};

// Results for every shipped level, `unfinished` runs of 200 on level 23 and none elsewhere.
Table Make(int unfinished) {
    const fs::path dir = fs::path(::testing::TempDir()) /
                         ("balance_" + std::to_string(getpid()) + "_" + std::to_string(unfinished));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* ep : {"ep_0001.txt", "ep_0002.txt"}) {
        std::ifstream in(kRoot + "/data/resources/ep/" + ep);
        const nlohmann::json doc = nlohmann::json::parse(in);
        for (const auto& lv : doc["levels"]) {
            const int n = lv["number"];
            const nlohmann::json r = {{"runs", 200},
                                      {"winRate", 0.5},
                                      {"meanMovesLeft", 3.0},
                                      {"meanGameSeconds", 60},
                                      {"unfinished", n == 23 ? unfinished : 0}};
            std::ofstream(dir / (std::to_string(n) + ".json")) << r.dump() << "\n";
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
