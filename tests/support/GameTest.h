#pragma once
// A headless game for scenario tests: the real scene (scene::BuildGame) in its own world, a fixed
// seed and frame time, level fixtures loaded by path, and stepping helpers. The whole scene by
// default; a fixture that needs no more than the board, the session and the pages says so in its
// constructor (BoardAndSessionOnly()), since the HUD, the store and the map cost most of the set-up.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "board/Chip.h"
#include "board/LevelProfile.h"
#include "board/Side.h"
#include "engine/World.h"
#include "scene/BuildGame.h"

namespace Korvane {

class GameTest : public ::testing::Test {
  protected:
    static constexpr float kDt = 1.f / 60.f;

    // Seed of the run; change it before SetUp (in the test's constructor) to vary a run.
    uint64_t seed = 1;
    // Board-only runs: once the level plays, the session's own routines (matching, hints,
    // limits, watchdog) are stopped, so only gravity, generators and the pieces act.
    bool boardOnly = false;
    // What SetUp builds beyond the board and the session; set before SetUp.
    scene::GameParts parts;
    void FullScene() { parts = scene::GameParts{}; }
    void BoardAndSessionOnly() { parts = scene::GameParts::BoardAndSession(); }
    std::unique_ptr<engine::World> world;
    scene::Game game;
    // The test's own data folder (preferences), made by the first SetUp and removed with the test,
    // so no test sees another's profile. Worlds set up again within one test share it.
    std::string dataDir;

    ~GameTest() override;

    void SetUp() override;
    void TearDown() override;

    // A fixture under tests/fixtures (for example "levels/board_walls.json"), or an absolute path.
    static std::string FixturePath(const std::string& name);
    // Reads one level object from a file; null (with a test failure) when it does not read.
    static std::shared_ptr<LevelProfile> ReadLevel(const std::string& path);

    // Adds the level to the catalogue and starts it as the game does (Level::LoadLevel), then steps
    // until the session plays. False when it did not start within maxFrames.
    bool StartLevel(const std::shared_ptr<LevelProfile>& level, int maxFrames = 600);
    bool StartLevel(const std::string& fixture, int maxFrames = 600);

    void Step(int frames = 1);
    // Steps until no piece has been busy for quietFrames frames in a row; returns the frames stepped
    // (maxFrames when the board never settled).
    int Settle(int maxFrames = 20000, int quietFrames = 30);

    // The player's swap of the piece at (x, y) with its neighbour on `side`.
    static void PlayerSwap(int x, int y, Side side);
    // Steps until the board has been quiet (the session's CanIWait) for more than `seconds`, or
    // until `limit` seconds passed. Returns the frames stepped.
    int SettleQuiet(float seconds = 1.f, float limit = 60.f);

    // Every cell that can hold a piece holds one at rest at its centre, and nothing is busy.
    static bool BoardFullAndAtRest(std::string* why = nullptr);

    // A width x height move level of plain cells (gravity Bottom, no piece, no generator), in
    // row order from the bottom; tests edit its cells with Cell().
    static std::shared_ptr<LevelProfile> PlainLevel(int width, int height, int number = 1);
    static SlotSettings& Cell(LevelProfile& level, int x, int y);
    static Chip* ChipAt(int x, int y);
};

}  // namespace Korvane
