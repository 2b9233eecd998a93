// Progress outlives the game: a level won in one run is still won, with its stars, on the map of
// the next run on the same data folder, and the level after it is open there.
#include <gtest/gtest.h>

#include "board/LevelProfile.h"
#include "map_fixture.h"
#include "profile/PlayButton.h"
#include "session/SessionAssistant.h"

namespace Korvane {
namespace {

class MapRestart : public MapTest {
  protected:
    // The start as the game makes it: the profile starts and opens the map.
    void StartGame() {
        ProfileAssistant::main->ProfileStart();
        ASSERT_TRUE(StepUntil(
            [] { return UIAssistant::main->CurrentPage == "LevelList" && CPanel::uiAnimation == 0; }));
    }
    void Restart() {
        world.reset();
        SetUp();
    }
};

TEST_F(MapRestart, ALevelWonInOneRunIsWonWithItsStarsOnTheNextRunsMap) {
    StartGame();
    ASSERT_TRUE(ButtonOf(2) && ButtonOf(2)->IsLocked());
    PlayFromMap(ButtonOf(1));
    ASSERT_TRUE(StepUntil([] {
        return SessionAssistant::main->isPlaying && LevelProfile::main && LevelProfile::main->level == 1;
    }));
    // Far past the third star: the goal is met and the level won.
    SessionAssistant::main->score = 100000;
    ASSERT_TRUE(StepUntil([] { return UIAssistant::main->CurrentPage == "YouWin"; }, 3000));
    const int score = Profile().GetScore(1);
    const int lives = Profile().Item("life");
    ASSERT_GE(score, 100000);

    // The game is closed on the win page and started again on the same folder.
    Restart();
    StartGame();
    EXPECT_EQ(Profile().current_level, 2);
    EXPECT_EQ(Profile().GetScore(1), score);
    EXPECT_EQ(Profile().Item("life"), lives);  // a won level costs no life, not even after a restart
    LevelButton* one = ButtonOf(1);
    LevelButton* two = ButtonOf(2);
    LevelButton* three = ButtonOf(3);
    ASSERT_TRUE(one && two && three);
    EXPECT_EQ(StarsShown(*one), 3);
    EXPECT_FALSE(Active(one->imgCurrent));
    EXPECT_FALSE(two->IsLocked());
    EXPECT_TRUE(two->bnt->interactable);
    EXPECT_TRUE(Active(two->imgCurrent));
    EXPECT_TRUE(three->IsLocked());
    PlayButton* play = UIAssistant::main->gameObject->GetComponentInChildren<PlayButton>();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->level, 2);

    // And level 2 plays from there.
    PlayFromMap(two);
    EXPECT_TRUE(StepUntil([] {
        return SessionAssistant::main->isPlaying && LevelProfile::main && LevelProfile::main->level == 2;
    }));
}

}  // namespace
}  // namespace Korvane
