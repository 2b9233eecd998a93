#pragma once
// A headless game whose data folder is a scratch folder of the test and whose built-in episodes are
// the fixtures under tests/fixtures/episodes/builtin (episodes 1 to 3, versions 1; episode 2
// packed). The network is off unless a test turns it on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/CompressionHelper.h"
#include "board/FieldAssistant.h"
#include "board/Level.h"
#include "engine/Application.h"
#include "engine/Resources.h"
#include "engine/WebRequest.h"
#include "support/GameTest.h"

namespace Korvane::episodetest {

namespace fs = std::filesystem;

// A playable 5 x 5 level (generators on the top row, four colours, a score goal); limit marks which
// copy of a level was loaded.
inline nlohmann::json LevelJson(int number, int limit) {
    nlohmann::json slots = nlohmann::json::array();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            nlohmann::json s = {{"x", x}, {"y", y}};
            if (y == 4) s["generator"] = true;
            slots.push_back(s);
        }
    return {{"number", number},  {"width", 5},    {"height", 5},   {"color_count", 4}, {"limit", limit},
            {"target", "Score"}, {"star1", 1000}, {"star2", 2000}, {"star3", 3000},    {"slot", slots}};
}

// Levels first .. first+count-1; "version" left out when version < 0.
inline std::string EpisodeJson(int first, int count, int version, int limit = 20) {
    nlohmann::json levels = nlohmann::json::array();
    for (int n = first; n < first + count; ++n) levels.push_back(LevelJson(n, limit));
    nlohmann::json doc = {{"levels", levels}};
    if (version >= 0) doc["version"] = version;
    return doc.dump();
}

inline std::string Pack(const std::string& text) { return *Compress::CompressionHelper::ZipString(text); }

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class EpisodeTest : public GameTest {
  protected:
    fs::path dataPath;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dataPath = fs::path(::testing::TempDir()) / (std::string("episodes_") + info->test_suite_name() + "_" +
                                                    info->name() + "_" + std::to_string(getpid()));
        fs::remove_all(dataPath);
        fs::create_directories(dataPath);
        engine::Application::SetPersistentDataPath(dataPath.string());
        dataDir = dataPath.string();  // the game fixture keeps the profile there too
        engine::Resources::SetRoot(fs::path(ZF_TEST_FIXTURES) / "episodes" / "builtin");
        PrepareData();
        GameTest::SetUp();
        engine::Application::SetInternetReachable(false);
        Step();  // the assistants' first frame: the version map is read
    }

    void TearDown() override {
        GameTest::TearDown();
        engine::Application::ResetSettings();
        engine::Resources::SetRoot({});
        std::error_code ec;
        fs::remove_all(dataPath, ec);
    }

    // Runs before the game is built: the place to store files the first frame reads.
    virtual void PrepareData() {}

    FieldAssistant& F() { return *FieldAssistant::main; }

    void Store(const std::string& name, const std::string& text) {
        std::ofstream(dataPath / name, std::ios::binary) << text;
    }
    std::string Stored(const std::string& name) { return Slurp((dataPath / name).string()); }
    bool IsStored(const std::string& name) { return fs::exists(dataPath / name); }

    // Loads a stage and steps until the load is over. With the network on, each frame also gives
    // the loopback server a moment, so real transfers finish within the frame budget.
    bool Load(int stage, bool showLoading = false, int maxFrames = 3000) {
        engine::Coroutine h = F().LoadEpisode(stage, showLoading);
        for (int i = 0; i < maxFrames && h.IsRunning(); ++i) {
            Step();
            if (engine::WebRequest::InFlight() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return !h.IsRunning();
    }

    // The level numbers in the catalogue, in order.
    static std::vector<int> Keys() {
        std::vector<int> keys;
        for (const auto& [k, p] : Level::all) keys.push_back(k);
        return keys;
    }
    static std::vector<int> Range(int first, int last) {
        std::vector<int> r;
        for (int n = first; n <= last; ++n) r.push_back(n);
        return r;
    }
    static int LimitOf(int level) {
        const auto it = Level::all.find(level);
        return it == Level::all.end() ? -1 : it->second->limit;
    }
};

}  // namespace Korvane::episodetest
