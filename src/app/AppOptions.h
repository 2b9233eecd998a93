#pragma once
// What the command line asks of the desktop program.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "script/Steps.h"

namespace app {

struct AppOptions {
    std::string dataDir;    // persistent data folder; empty: the default one
    std::string assetsDir;  // pictures
    std::string levelFile;
    int levelNumber = 0;  // 0: none asked for
    std::optional<uint32_t> seed;
    bool offline = false;
    std::optional<engine::SystemLanguage> language;
    std::string screenshot;  // non-empty: render frames off-screen, save this PNG, exit
    int frames = 30;
    bool inWindow = false;     // the screenshot comes from a real window instead of off-screen
    int benchmarkFrames = 0;   // > 0: time this many frames, print the figures, exit
    bool framesGiven = false;  // --frames was on the command line
    bool lives = false;        // --lives: screenshots and benchmarks spend lives as play does
    // Steps played in the window, one after the other as frames pass (the simulator's run steps).
    std::vector<sim::Step> script;
    // Seconds added to the device clock (--clock-offset, or ZF_CLOCK_OFFSET).
    long long clockOffsetSeconds = 0;
    bool showFps = false;    // --fps
    bool unlockAll = false;  // --unlock-all: every level of the map can be started (for testers)
    int width = 540;
    int height = 960;
};

}  // namespace app
