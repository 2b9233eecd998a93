#pragma once
// One headless game on one level: the scene of the window, a fixed frame time and a seeded
// generator, driven step by step and read out as dumps.
#include "engine/World.h"
#include "scene/BuildGame.h"
#include "script/Driver.h"
#include "tools/sim/SimOptions.h"

namespace sim {

class Simulation : public Driver {
  public:
    // Builds the scene and starts the level as the game starts it, then steps until the board
    // page (or the tutorial page) is shown with the session playing, at most startLimit seconds.
    explicit Simulation(const GameSetup& setup, double startLimit = 120.0);

    // Only the first half: the scene built and set up as the command line says, the level not
    // started yet. StartLevel does the rest.
    struct SceneOnly {};
    Simulation(const GameSetup& setup, SceneOnly);
    // Starts the level of setup (the same setup the scene was built with) and steps to the board.
    void StartLevel(const GameSetup& setup, double startLimit = 120.0);

    // True when building the scene took nothing from the random generator since the seed was set,
    // so that seeding it afresh before StartLevel gives exactly the start a build with that seed
    // would. Spends a number from the generator: reseed before starting.
    static bool BuildLeftSeedAlone(unsigned long long seed);

  private:
    void BuildScene(const GameSetup& setup);

    engine::World world;
    Korvane::scene::Game game;
};

}  // namespace sim
