/*
 * Runs one game without a window: it builds the scene, applies the setup and starts a level, while
 * the Driver base advances the world through a callback. BuildScene must come before StartLevel.
 * The public constructor does both, and the SceneOnly one stops after the scene so that a caller
 * can reseed in between.
 */
#include "tools/sim/Simulation.h"

#include "board/Level.h"
#include "board/LevelProfile.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "profile/ProfileAssistant.h"
#include "profile/ProjectParameters.h"
#include "tools/sim/BoosterOptions.h"

namespace sim {

using namespace Korvane;

Simulation::Simulation(const GameSetup& setup, double startLimit) : Simulation(setup, SceneOnly{}) {
    StartLevel(setup, startLimit);
}

// Driver is constructed before world and game, so the step callback must not run until the
// constructor body.
Simulation::Simulation(const GameSetup& setup, SceneOnly)
    : Driver(
          [this] {
              world.Step(dt);
              return true;
          },
          setup.fps, setup.bot) {
    BuildScene(setup);
}

void Simulation::BuildScene(const GameSetup& setup) {
    SetThinkingTime(setup.think);
    engine::Application::SetPersistentDataPath(setup.dataDir);
    Korvane::scene::GameOptions options;
    options.seed = setup.seed;
    game = Korvane::scene::BuildGame(world, options);
    // A designer's run on a player's folder leaves the lives as they were, unless asked.
    if (ProfileAssistant::main) ProfileAssistant::main->drainLives = setup.lives;
    // Parameters are applied after BuildGame and before Attach, in command-line order, so the last
    // of a repeated name wins.
    for (const auto& [name, value] : setup.params)
        if (ProjectParameters::main) ProjectParameters::main->SetFromText(name, value);
    ApplyBoosterSetup(setup);
    Attach();
}

void Simulation::StartLevel(const GameSetup& setup, double startLimit) {
    // A fresh copy: the board plays a clone, but nothing of this run may reach the next one.
    auto profile = setup.profile->GetClone();
    profile->levelID = setup.profile->levelID;
    // LoadLevel gets only the number, so the clone must be registered under it first.
    Level::all[profile->level] = profile;
    if (!Level::LoadLevel(profile->level, true)) {
        engine::Log::Error("level {} could not be started", profile->level);
        return;
    }
    if (!WaitForBoard(startLimit))
        engine::Log::Error("level {} did not reach the board within {} s", profile->level, startLimit);
}

bool Simulation::BuildLeftSeedAlone(unsigned long long seed) {
    // If nothing was drawn since seeding, this is the seed's first number and equals the one drawn
    // after InitState; had the build drawn one, it would be the second.
    const uint64_t now = engine::Random::NextU64();
    engine::Random::InitState(seed);
    return engine::Random::NextU64() == now;
}

}  // namespace sim
