/*
 * Exercises the static level catalogue: Level::all maps a number to a profile, LevelProfile::main
 * holds the chosen one, and Level::LoadLevel looks up the first, sets the second and then runs
 * startLevelHook. All of this is static state that outlives a test body, so each test works with
 * an engine::World whose teardown resets it.
 */
#include <gtest/gtest.h>

#include "board/Level.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "session/CPanel.h"

using namespace Korvane;

namespace {

std::shared_ptr<LevelProfile> Profile(int number, Limitation limitation = Limitation::Moves) {
    auto p = std::make_shared<LevelProfile>();
    p->level = number;
    p->limitation = limitation;
    return p;
}

class LevelCatalogue : public ::testing::Test {
  protected:
    engine::World world;  // its teardown clears the catalogue and the start hook
    // The world does not reset this counter here, so the fixture does. The 1 left by the refusal
    // test would otherwise make later LoadLevel calls return false.
    void TearDown() override { CPanel::uiAnimation = 0; }
};

}  // namespace

TEST_F(LevelCatalogue, LoadLevelRefusesUnknownKeysAndRunningAnimations) {
    const auto one = Profile(1);
    Level::all[1] = one;
    Level::all[2] = Profile(2);
    ASSERT_FALSE(Level::LoadLevel(1, false));  // no game to start: false, but chosen
    EXPECT_EQ(LevelProfile::main, one);

    EXPECT_FALSE(Level::LoadLevel(5, true));
    EXPECT_EQ(LevelProfile::main, one);

    // Key 2 is in the catalogue, so only the nonzero counter can cause this refusal.
    CPanel::uiAnimation = 1;
    EXPECT_FALSE(Level::LoadLevel(2, true));
    EXPECT_EQ(LevelProfile::main, one);
}

TEST_F(LevelCatalogue, LoadLevelStartsTheGame) {
    const auto two = Profile(2);
    Level::all[2] = two;
    int started = 0;
    Level::startLevelHook = [&] {
        ++started;
        EXPECT_EQ(LevelProfile::main, two);  // chosen before the board starts
    };
    EXPECT_TRUE(Level::LoadLevel(2, true));
    EXPECT_EQ(started, 1);

    // Without a hook the load still counts as successful; the missing board shows only in the log.
    Level::startLevelHook = nullptr;
    engine::LogCapture cap;
    EXPECT_TRUE(Level::LoadLevel(2, true));
    EXPECT_TRUE(cap.Contains("no board"));
}

TEST_F(LevelCatalogue, SceneLevelsNumberThemselvesAndLeave) {
    auto* folder = world.CreateGameObject("Levels");
    std::vector<std::shared_ptr<LevelProfile>> profiles{Profile(0), Profile(0), Profile(0, Limitation::Time),
                                                        Profile(0)};
    // Numbers follow the place in the folder, counted from 1, and the timed level uses up a place
    // too. The fourth child therefore asks for 4, not 3, and meets this entry.
    const auto taken = Profile(4);
    Level::all[4] = taken;
    for (size_t i = 0; i < profiles.size(); ++i)
        world.CreateGameObject("Level" + std::to_string(i), folder->transform)
            ->AddComponent<Level>(profiles[i]);
    world.Step(1.f / 60);

    EXPECT_EQ(profiles[0]->level, 1);
    EXPECT_EQ(profiles[1]->level, 2);
    EXPECT_EQ(profiles[2]->level, Level::tournamentLevel);
    EXPECT_EQ(profiles[3]->level, 4);
    EXPECT_EQ(Level::all.at(1), profiles[0]);
    EXPECT_EQ(Level::all.at(2), profiles[1]);
    EXPECT_EQ(Level::all.at(0), profiles[2]);
    EXPECT_EQ(Level::all.at(4), taken);  // a number already present stays as it was
    EXPECT_EQ(folder->transform->childCount(), 0);
    EXPECT_EQ(world.Find("Level0"), nullptr);
}

// The inner scope ends the world's life before the checks run.
TEST(LevelCatalogueReset, ClearedWithTheWorld) {
    {
        engine::World world;
        Level::all[3] = Profile(3);
        Level::startLevelHook = [] {};
        LevelProfile::main = Level::all[3];
    }
    EXPECT_TRUE(Level::all.empty());
    EXPECT_FALSE(Level::startLevelHook);
    EXPECT_EQ(LevelProfile::main, nullptr);
}
