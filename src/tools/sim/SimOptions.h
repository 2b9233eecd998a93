#pragma once
// Options shared by run and play, and what they turn into before a world is built.
#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/LevelProfile.h"
#include "script/Driver.h"

namespace sim {

struct CommonOptions {
    std::string levelFile;
    std::optional<int> level;
    long long seed = 1;
    int fps = 60;
    std::vector<std::string> params;  // NAME=VALUE
    std::string dataDir;              // empty: a fresh temporary folder
    std::string inventory;            // JSON object, empty: none
    std::string equip;                // ID[,ID...]: start boosters, empty: none
    std::string bot = "best";
    double think = Driver::kDefaultThinkingTime;  // game seconds per bot move on a timed level
    bool verbose = false;
    bool lives = false;  // the profile's lives rule the levels played
    bool noTutorial = false;  // start the level without its tutorial
};

// What a simulation is built from; checked and complete.
struct GameSetup {
    std::shared_ptr<Korvane::LevelProfile> profile;
    unsigned long long seed = 1;
    int fps = 60;
    std::vector<std::pair<std::string, std::string>> params;
    std::string dataDir;  // the folder to use as it is
    BotKind bot = BotKind::Best;
    double think = Driver::kDefaultThinkingTime;
    bool lives = false;
    // Items set in the profile before the level starts, and the start boosters equipped.
    std::vector<std::pair<std::string, int>> inventory;
    std::vector<std::string> equip;
};

void AddCommonOptions(CLI::App* cmd, CommonOptions& options);

// Reads the level and checks what the command line says. On failure prints one line to standard
// error and returns the exit code (2 or 3); on success fills setup (without dataDir) and returns 0.
int PrepareSetup(const std::string& command, const CommonOptions& options, GameSetup& setup);

// A folder that is removed, with everything in it, when this goes.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return folder; }
    bool ok() const { return !folder.empty(); }

  private:
    std::string folder;
};

}  // namespace sim
