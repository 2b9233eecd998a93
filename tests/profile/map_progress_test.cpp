// The map shows the player's progress and starts levels: locked, current and finished levels
// with their stars, taps on unlocked and locked levels, the play button, and a won level
// unlocking the next one on the way back.
#include <gtest/gtest.h>

#include "board/LevelProfile.h"
#include "map_fixture.h"
#include "profile/PlayButton.h"
#include "session/SessionAssistant.h"

namespace Korvane {
namespace {

// Each test sets the profile first and shows the map after, so the buttons are read as built from
// that progress. The helpers look up live state on every call, which lets StepUntil poll them.
class MapProgress : public MapTest {
  protected:
    // LevelProfile::main is null until a level starts, so it is checked before its level is read.
    bool Playing(int level) {
        return SessionAssistant::main->isPlaying && LevelProfile::main && LevelProfile::main->level == level;
    }
    PlayButton* Play() { return UIAssistant::main->gameObject->GetComponentInChildren<PlayButton>(); }
};

// With current_level 4, levels 1 to 3 are finished, 4 is open and marked current without stars,
// and 5 and 8 are locked.
TEST_F(MapProgress, LockedCurrentAndFinishedLevelsShowTheirStateAndStars) {
    Profile().current_level = 4;
    Profile().stars = {{1, 3}, {2, 1}, {3, 2}};
    ShowMap();
    struct Want {
        int level;
        bool locked, current;
        int stars;
    };
    for (const Want& w : {Want{1, false, false, 3}, Want{2, false, false, 1}, Want{3, false, false, 2},
                          Want{4, false, true, 0}, Want{5, true, false, 0}, Want{8, true, false, 0}}) {
        // All levels share the same expectations below, so the trace tells which one failed.
        SCOPED_TRACE(testing::Message() << "level " << w.level);
        LevelButton* b = ButtonOf(w.level);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->level_number->text, std::to_string(w.level));
        EXPECT_EQ(Active(b->imgLocked), w.locked);
        EXPECT_EQ(Active(b->Frame), w.locked);
        EXPECT_EQ(b->bnt->interactable, !w.locked);
        EXPECT_EQ(Active(b->imgCurrent), w.current);
        EXPECT_EQ(StarsShown(*b), w.stars);
        EXPECT_FALSE(Active(b->isHard));
    }
}

TEST_F(MapProgress, TappingAnUnlockedLevelPlaysItAndALockedOneDoesNothing) {
    Profile().current_level = 3;
    ShowMap();
    LevelButton* locked = ButtonOf(5);
    ASSERT_NE(locked, nullptr);
    Tap(locked->gameObject);
    // Nothing is expected to happen, so there is no condition to wait for; the fixed steps give a
    // wrongly started level time to show itself.
    Step(60);
    EXPECT_TRUE(stagesLoaded.empty());
    EXPECT_EQ(LevelProfile::main, nullptr);
    EXPECT_EQ(UIAssistant::main->CurrentPage, "LevelList");
    // Even asked directly, a locked button starts nothing.
    locked->OnClick();
    Step(60);
    EXPECT_EQ(LevelProfile::main, nullptr);

    LevelButton* open = ButtonOf(2);
    ASSERT_NE(open, nullptr);
    PlayFromMap(open);
    EXPECT_TRUE(StepUntil([&] { return Playing(2); }));
    // The start window and the start itself each make sure the level's stage is there.
    ASSERT_FALSE(stagesLoaded.empty());
    // The number of loads is left open; what matters is that none is for another stage, and level
    // 2 belongs to stage 0.
    for (int stage : stagesLoaded) EXPECT_EQ(stage, 0);
}

// Stage 0 ends at level 30, so 31 is the first level of stage 1. A current level of 33 leaves 31
// unlocked.
TEST_F(MapProgress, ALevelOfALaterStageLoadsThatStageFirst) {
    Profile().current_level = 33;
    ShowMap();
    LevelButton* b = ButtonOf(31);
    ASSERT_NE(b, nullptr);
    PlayFromMap(b);
    EXPECT_TRUE(StepUntil([&] { return Playing(31); }));
    ASSERT_FALSE(stagesLoaded.empty());
    for (int stage : stagesLoaded) EXPECT_EQ(stage, 1);
}

TEST_F(MapProgress, ThePlayButtonPlaysTheCurrentLevelUntilEveryLevelIsWon) {
    Profile().current_level = 5;
    ShowMap();
    PlayButton* play = Play();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->level, 5);
    EXPECT_TRUE(play->bnt->interactable);
    EXPECT_EQ(play->bntImg->sprite, play->buttons[0]);
    EXPECT_EQ(play->label->text, "Play 5");
    Tap(play->gameObject);
    EXPECT_TRUE(StepUntil([&] { return Playing(5); }));

    // Every one of the map's 1000 levels won.
    Profile().current_level = 1001;
    // Level 5 is still being played here, so the page is checked before the button is read. The
    // pointer from the first showing is kept: the same button must change its state.
    ShowMap();
    ASSERT_EQ(UIAssistant::main->CurrentPage, "LevelList");
    EXPECT_FALSE(play->bnt->interactable);
    EXPECT_EQ(play->bntImg->sprite, play->buttons[1]);
    // If both slots held one sprite, the two sprite checks above could not tell the states apart.
    EXPECT_NE(play->buttons[0], play->buttons[1]);
}

TEST_F(MapProgress, WinningALevelAndGoingBackUnlocksTheNextOnTheMap) {
    ShowMap();
    ASSERT_TRUE(ButtonOf(2) && ButtonOf(2)->IsLocked());
    PlayFromMap(ButtonOf(1));
    ASSERT_TRUE(StepUntil([&] { return Playing(1); }));
    // Far past the third star: the goal is met and the level won.
    SessionAssistant::main->score = 100000;
    ASSERT_TRUE(StepUntil([] { return !SessionAssistant::main->isPlaying; }, 3000));
    EXPECT_TRUE(StepUntil([] { return UIAssistant::main->CurrentPage == "YouWin"; }));
    // The progress moves on with the win itself, before the player returns to the map.
    EXPECT_EQ(Profile().current_level, 2);
    WaitForPages();

    SessionAssistant::main->Quit();
    // The page name alone is not enough: the panels must also have stopped animating before the
    // buttons are looked up again.
    ASSERT_TRUE(
        StepUntil([] { return UIAssistant::main->CurrentPage == "LevelList" && CPanel::uiAnimation == 0; }));
    LevelButton* one = ButtonOf(1);
    LevelButton* two = ButtonOf(2);
    LevelButton* three = ButtonOf(3);
    ASSERT_TRUE(one && two && three);
    EXPECT_EQ(StarsShown(*one), 3);
    EXPECT_FALSE(Active(one->imgCurrent));
    EXPECT_FALSE(two->IsLocked());
    EXPECT_TRUE(two->bnt->interactable);
    EXPECT_TRUE(Active(two->imgCurrent));
    EXPECT_FALSE(Active(two->imgLocked));
    EXPECT_TRUE(Active(three->imgLocked));
    // The play button must follow the new progress as well, not just the level buttons.
    EXPECT_EQ(Play()->level, 2);
}

}  // namespace
}  // namespace Korvane
