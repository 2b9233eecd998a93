// A designer's run on a player's data folder leaves the player's lives alone unless --lives asks
// for them: a run that ends inside a level stakes nothing, so the next start of the game takes no life.
#include <filesystem>
#include <optional>

#include "SimProcess.h"
#include "engine/Application.h"
#include "engine/PlayerPrefs.h"

namespace simtest {
namespace {

// The level the stored profile says is in play, read as the game reads it at its next start.
std::optional<std::string> LevelInPlay(const std::string& folder) {
    engine::Application::SetPersistentDataPath(folder);
    auto v = engine::PlayerPrefs::GetString("pf_level_in_play");
    engine::PlayerPrefs::Close();
    engine::Application::SetPersistentDataPath("");
    return v;
}

class SimLives : public SimTest {};

TEST_F(SimLives, ARunOnAPlayersFolderStakesALifeOnlyWhenAsked) {
    struct Case {
        const char* options;
        const char* staked;  // what the profile holds afterwards
    };
    for (const Case& c : {Case{"", "0"}, Case{"--lives", "1"}}) {
        SCOPED_TRACE(c.options);
        const std::string folder = Scratch(std::string("data") + c.options);
        std::filesystem::remove_all(folder);
        const Result r = Run("run " + Fixture("sim_line3.json") + " --data-dir '" + folder + "' " + c.options +
                             " --do dump");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(LevelInPlay(folder).value_or("(none)"), c.staked);
        std::filesystem::remove_all(folder);
    }
}

}  // namespace
}  // namespace simtest
