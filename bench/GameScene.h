#pragma once
// The whole game scene with one level on its board, as the benchmarks need it: a profile folder
// of its own (so no player's lives or progress are touched or in the way) and the level started
// as the game starts it.
#include <cstdlib>
#include <memory>
#include <string>

#include "board/Level.h"
#include "board/LevelProfile.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "profile/ProfileAssistant.h"
#include "scene/BuildGame.h"
#include "session/SessionAssistant.h"

namespace benchscene {

inline void StartLevel(engine::World& world, const std::shared_ptr<Korvane::LevelProfile>& level, float dt) {
    using namespace Korvane;
    engine::Log::SetLevel(engine::LogLevel::Error);
    static const std::string folder = [] {
        char path[] = "/tmp/zf_bench_XXXXXX";
        const char* made = mkdtemp(path);
        return std::string(made ? made : "/tmp");
    }();
    engine::Application::SetPersistentDataPath(folder);
    scene::GameOptions options;
    options.seed = 1;
    scene::BuildGame(world, options);
    if (ProfileAssistant::main) ProfileAssistant::main->drainLives = false;
    Level::all[level->level] = level;
    // The title's pages may still be moving in: the level starts once they let it.
    for (int i = 0; i < 600 && !Level::LoadLevel(level->level, true); ++i) world.Step(dt);
    for (int i = 0; i < 600 && !(SessionAssistant::main && SessionAssistant::main->isPlaying); ++i) world.Step(dt);
}

}  // namespace benchscene
