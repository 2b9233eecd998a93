// The game's command line around the player's profile: pictures taken on a player's folder leave
// the lives alone unless --lives asks, and --lang offers only the languages whose texts exist.
#include <optional>

#include "GameProcess.h"
#include "engine/Application.h"
#include "engine/PlayerPrefs.h"

namespace gametest {
namespace {

// Runs the real game with different command lines and judges it by exit status, printed output and
// the prefs it leaves behind. The first test lets a run end, then opens that run's folder from
// this process to see which level was stored as in play. For that the helper points the engine at
// the folder, reads one key, closes the prefs and clears the path again, so the next read can
// start on another folder. The second test looks at status and output only.
std::optional<std::string> LevelInPlay(const fs::path& folder) {
    engine::Application::SetPersistentDataPath(folder.string());
    auto v = engine::PlayerPrefs::GetString("pf_level_in_play");
    engine::PlayerPrefs::Close();
    engine::Application::SetPersistentDataPath("");
    return v;
}

using GameOptions = Screenshot;

TEST_F(GameOptions, AScreenshotOnAPlayersFolderStakesALifeOnlyWhenAsked) {
    // The options double as the folder's suffix, so each run has its own profile and cannot read
    // what the other left.
    for (const auto& [options, staked] : {std::pair{"", "0"}, std::pair{"--lives", "2"}}) {
        SCOPED_TRACE(options);
        const fs::path folder = dir / (std::string("data") + options);
        const GameRun r = RunGame("--level-number 2 --data-dir '" + folder.string() + "' --screenshot '" +
                                  (dir / "shot.png").string() + "' --frames 3 " + options);
        ASSERT_EQ(r.status, 0) << r.output;
        // The game must have stored the value itself: a missing key reads as "(none)" and fails,
        // even where "0" is expected.
        EXPECT_EQ(LevelInPlay(folder).value_or("(none)"), staked);
    }
}

TEST_F(GameOptions, LangOffersTheLanguagesWithTextsAndSaysWhenItFallsBack) {
    struct Case {
        const char* lang;
        int status;
        const char* says;
    };
    for (const Case& c :
         {Case{"English", 0, ""}, Case{"Korean", 0, ""}, Case{"German", 0, ""},
          Case{"Japanese", 0,
               "there are no Japanese texts yet; playing in English (languages: English, German, Korean)"},
          Case{"Klingon", 2, "unknown language \"Klingon\" (languages: English"}}) {
        SCOPED_TRACE(c.lang);
        const GameRun r =
            RunGame("--lang " + std::string(c.lang) + " --level-number 1 --data-dir '" +
                    (dir / "d").string() + "' --screenshot '" + (dir / "l.png").string() + "' --frames 1");
        EXPECT_EQ(r.status, c.status) << r.output;
        // A substring is enough, so the text expected for Klingon can stop after the first
        // language in the list.
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
    const GameRun help = RunGame("--help");
    EXPECT_NE(help.output.find("Language of the texts: English, German, Korean"), std::string::npos)
        << help.output;
    // --lang accepts Japanese and falls back, but the help must not offer it.
    EXPECT_EQ(help.output.find("Japanese"), std::string::npos) << help.output;
}

}  // namespace
}  // namespace gametest
