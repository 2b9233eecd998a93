// The tester's switch that opens every level of the map, and the HARD badge that follows the level
// data of the loaded stage.
#include <gtest/gtest.h>

#include "board/LevelProfile.h"
#include "map_fixture.h"
#include "session/SessionAssistant.h"

namespace Korvane {
namespace {

class MapUnlockAll : public MapTest {};

TEST_F(MapUnlockAll, EveryLevelOpensAndTheProgressStaysAsItWas) {
    Profile().current_level = 2;
    StageList::unlockAll = true;
    ShowMap();
    for (int level : {1, 2, 5, 8}) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        LevelButton* b = ButtonOf(level);
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->IsLocked());
        EXPECT_FALSE(Active(b->imgLocked));
        EXPECT_TRUE(b->bnt->interactable);
        // The marker still shows where the player really is.
        EXPECT_EQ(Active(b->imgCurrent), level == 2);
    }
    PlayFromMap(ButtonOf(8));
    EXPECT_TRUE(StepUntil([] {
        return SessionAssistant::main->isPlaying && LevelProfile::main && LevelProfile::main->level == 8;
    }));
    EXPECT_EQ(Profile().current_level, 2);
}

TEST_F(MapUnlockAll, WithoutItALaterLevelStaysLocked) {
    Profile().current_level = 2;
    ShowMap();
    LevelButton* b = ButtonOf(5);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->IsLocked());
    EXPECT_TRUE(Active(b->imgLocked));
}

TEST_F(MapUnlockAll, TheHardBadgeShowsOnLevelsMarkedHard) {
    Profile().current_level = 3;
    StageList::loadEpisode(0, false);  // the stage loaded, as the game does before the map
    ASSERT_TRUE(Level::all.count(6) && Level::all.count(7));
    Level::all[6]->difficult = Difficults::Hard;
    Level::all[7]->difficult = Difficults::Normal;
    ShowMap();
    EXPECT_TRUE(Active(ButtonOf(6)->isHard));
    EXPECT_FALSE(Active(ButtonOf(7)->isHard));
}

}  // namespace
}  // namespace Korvane
