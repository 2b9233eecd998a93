// Replays: the game built by BuildGame and stepped with a fixed frame time is a pure function of
// its seed and its inputs. Two runs with the same seed and the same swaps pass through the same
// states frame by frame; another seed does not.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/Chip.h"
#include "board/Level.h"
#include "board/LevelProfile.h"
#include "board/LevelReader.h"
#include "board/Slot.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "scene/BuildGame.h"
#include "script/StateHash.h"
#include "session/SessionAssistant.h"
#include "support/ScopedDataDir.h"

using namespace Korvane;

namespace {

std::shared_ptr<LevelProfile> ReadFixture(const std::string& name) {
    std::ifstream in(std::string(ZF_TEST_FIXTURES) + "/levels/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    std::vector<LevelProblem> problems;
    auto levels = LevelReader::ParseEpisodeText(ss.str(), problems);
    return levels.empty() ? nullptr : levels.front();
}

struct Replay {
    std::vector<uint64_t> hashes;  // one per frame after the level start
    int requested = 0;             // swaps asked for
};

// Starts the level, then asks for a player's swap (as the touch input does) whenever the board has
// been quiet for half a second, walking over the board in a fixed pattern, for `frames` frames,
// hashing every frame.
Replay Play(uint64_t seed, const std::string& fixture, int frames) {
    Replay r;
    ScopedDataDir data;
    engine::World world;
    scene::GameOptions options;
    options.seed = seed;
    scene::BuildGame(world, options);
    auto profile = ReadFixture(fixture);
    EXPECT_TRUE(profile);
    if (!profile) return r;
    Level::all[profile->level] = profile;
    EXPECT_TRUE(Level::LoadLevel(profile->level, true));
    const float dt = 1.f / 60.f;
    for (int i = 0; i < 600 && !(SessionAssistant::main && SessionAssistant::main->isPlaying); ++i)
        world.Step(dt);
    SessionAssistant* session = SessionAssistant::main;
    EXPECT_TRUE(session && session->isPlaying) << "the level did not start";
    if (!session) return r;

    int quiet = 0;
    for (int f = 0; f < frames; ++f) {
        quiet = session->CanIWait() && session->iteraction && !session->swaping ? quiet + 1 : 0;
        if (quiet > 30) {
            const int k = r.requested;
            Slot* slot = Slot::GetSlot((k * 3) % profile->width, (k * 5) % profile->height);
            if (slot && slot->chip.get()) {
                Chip::Swap(slot->chip.get(), k % 2 ? Side::Top : Side::Right);
                ++r.requested;
            }
            quiet = 0;
        }
        world.Step(dt);
        r.hashes.push_back(sim::StateHash());
    }
    return r;
}

}  // namespace

TEST(Replay, SameSeedSameStatesFrameByFrame) {
    const Replay a = Play(5, "sim_score30.json", 1800);
    const Replay b = Play(5, "sim_score30.json", 1800);
    ASSERT_EQ(a.hashes.size(), 1800u);
    ASSERT_EQ(b.hashes.size(), a.hashes.size());
    for (size_t i = 0; i < a.hashes.size(); ++i)
        ASSERT_EQ(a.hashes[i], b.hashes[i]) << "the runs part at frame " << i;
    EXPECT_GT(a.requested, 10) << "the replay should contain play";
}

TEST(Replay, AnotherSeedAnotherGame) {
    const Replay a = Play(5, "sim_score30.json", 300);
    const Replay b = Play(6, "sim_score30.json", 300);
    ASSERT_FALSE(a.hashes.empty());
    EXPECT_NE(a.hashes.front(), b.hashes.front()) << "the random first fill ignored the seed";
}

// A board without any random piece plays alike whatever the seed, up to the first random choice.
TEST(Replay, FixedBoardDoesNotDependOnTheSeed) {
    const Replay a = Play(1, "sim_line3.json", 20);
    const Replay b = Play(99, "sim_line3.json", 20);
    EXPECT_EQ(a.hashes, b.hashes);
}
