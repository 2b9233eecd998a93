// The profile in the running game: the start waits for the configuration step, the first start's
// lives, progress that survives a restart, and the lives a lost or abandoned level costs.
#include <gtest/gtest.h>

#include <functional>

#include "board/Level.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "profile/KorvanePrefs.h"
#include "profile/ProfileAssistant.h"
#include "services/AdsAssistantS.h"
#include "services/AudioAssistant.h"
#include "services/SyncAssistant.h"
#include "services/TrackingAssistant.h"
#include "session/SessionAssistant.h"
#include "session/SessionHooks.h"
#include "session/UIAssistant.h"
#include "support/GameTest.h"

using namespace Korvane;

namespace {

class ProfileGame : public Korvane::GameTest {
  protected:
    ProfileGame() { FullScene(); }
    UserProfile& profile() const { return *ProfileAssistant::main->local_profile; }
    std::string Page() const { return UIAssistant::main ? UIAssistant::main->CurrentPage : std::string(); }
    bool StepUntil(const std::function<bool()>& pred, double seconds) {
        const double end = engine::Time::unscaledTime + seconds;
        while (engine::Time::unscaledTime < end) {
            if (pred()) return true;
            Step();
        }
        return pred();
    }
    // The game as the start sequence leaves it: configuration done, the profile started.
    void StartProfile() {
        Step();
        ProfileAssistant::main->ProfileStart();
        ASSERT_TRUE(StepUntil([] { return ProfileAssistant::main->started; }, 5.0));
    }
    // The game is closed (which saves) and opened again on the same data folder.
    void Restart() {
        world.reset();
        SetUp();
    }
    std::shared_ptr<LevelProfile> Level(int number, int moves, bool wonAtOnce) {
        auto level = ReadLevel("levels/board_9x9.json");
        level->level = number;
        level->limit = moves;
        level->firstStarScore = wonAtOnce ? 0 : 100000000;
        level->secondStarScore = wonAtOnce ? 1 : 100000001;
        level->thirdStarScore = 100000002;
        return level;
    }
};

}  // namespace

TEST_F(ProfileGame, TheStartWaitsForTheConfigurationStepThenGivesTheFirstLives) {
    Step();
    ASSERT_TRUE(SyncAssistant::main->isVersionCheckDone);  // no server: done at once
    SyncAssistant::main->isVersionCheckDone = false;       // as while a request runs
    ProfileAssistant::main->ProfileStart();
    Step(30);
    EXPECT_FALSE(ProfileAssistant::main->started);
    EXPECT_EQ(profile().Item("life"), 0);
    EXPECT_FALSE(KorvanePrefs::HasKey("FirstPass"));

    SyncAssistant::main->isVersionCheckDone = true;
    ASSERT_TRUE(StepUntil([] { return ProfileAssistant::main->started; }, 2.0));
    EXPECT_EQ(profile().Item("life"), 5);
    EXPECT_EQ(KorvanePrefs::GetInt("FirstPass"), 1);
    // The starting inventory of the scene data.
    EXPECT_EQ(profile().Item("coins"), 500);
    EXPECT_EQ(profile().Item("spoon"), 3);
    ASSERT_TRUE(StepUntil([&] { return Page() == "LevelList"; }, 5.0));

    // A later start changes no amount the player already has.
    profile()["life"] = 2;
    profile()["coins"] = 7;
    profile().inventory.erase("spoon");
    Restart();
    StartProfile();
    EXPECT_EQ(profile().Item("life"), 2);
    EXPECT_EQ(profile().Item("coins"), 7);
    EXPECT_EQ(profile().Item("spoon"), 3);  // items new to the player arrive
}

TEST_F(ProfileGame, AWonLevelStaysWonAfterARestart) {
    StartProfile();
    ASSERT_TRUE(StartLevel(Level(1, 3, true)));
    ASSERT_TRUE(StepUntil([&] { return Page() == "YouWin"; }, 60.0));
    const int score = profile().GetScore(1);
    ASSERT_GT(score, 0);
    Restart();

    EXPECT_EQ(profile().current_level, 2);
    EXPECT_EQ(profile().GetScore(1), score);
    EXPECT_EQ(profile().GetStars(1), 2);
    EXPECT_EQ(profile().Item("life"), 5);
    // And the level after it may be played.
    StartProfile();
    EXPECT_TRUE(StartLevel(Level(2, 3, false)));
}

TEST_F(ProfileGame, GivingUpCostsALifeAndWithNoneLeftNoLevelStarts) {
    StartProfile();
    profile()["life"] = 2;
    ASSERT_TRUE(StartLevel(Level(1, 20, false)));
    SessionAssistant::main->Quit();
    ASSERT_TRUE(StepUntil([&] { return !SessionAssistant::main->isPlaying; }, 5.0));
    Step(2);
    EXPECT_EQ(profile().Item("life"), 1);
    EXPECT_EQ(profile().playing_level, 0);

    // Retrying from the settings gives the running level up too.
    ASSERT_TRUE(StepUntil([] { return CPanel::uiAnimation == 0; }, 5.0));
    ASSERT_TRUE(StartLevel(Level(1, 20, false)));
    ASSERT_TRUE(StepUntil([] { return CPanel::uiAnimation == 0; }, 5.0));
    SessionAssistant::main->PlayReStart();
    EXPECT_EQ(profile().Item("life"), 0);
    Step(5);
    EXPECT_EQ(Page(), "NoLives");  // no life for the retry: lives for coins or the wait are offered
    EXPECT_FALSE(StartLevel(Level(1, 20, false), 120));
}

TEST_F(ProfileGame, ClosingTheGameInsideALevelCostsALifeAtTheNextStart) {
    StartProfile();
    ASSERT_TRUE(StartLevel(Level(1, 20, false)));
    Step(30);
    Restart();
    EXPECT_EQ(profile().playing_level, 1);
    StartProfile();
    EXPECT_EQ(profile().Item("life"), 4);
    EXPECT_EQ(profile().playing_level, 0);
    Restart();
    EXPECT_EQ(profile().Item("life"), 4);
    EXPECT_EQ(profile().playing_level, 0);
}

TEST_F(ProfileGame, SoundSwitchesAndSeamsComeFromTheProfile) {
    AudioAssistant::main->SetMusicOn(false);
    Step();
    UIAssistant::main->ShowPage("LevelList");  // any page saves
    Restart();
    EXPECT_FALSE(AudioAssistant::main->IsMusicOn());
    EXPECT_TRUE(AudioAssistant::main->IsSfxOn());
    EXPECT_EQ(KorvanePrefs::GetString("set_Music"), "False");

    profile().current_level = 23;
    EXPECT_EQ(AdsAssistantS::currentLevel(), 23);
    EXPECT_EQ(TrackingAssistant::installDate(), profile().install_date);
    EXPECT_EQ(SessionHooks::CurrentLevelString(), "level_0023");
}
