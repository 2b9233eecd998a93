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

  private:
    engine::World world;
    Korvane::scene::Game game;
};

}  // namespace sim
