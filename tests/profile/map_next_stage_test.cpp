// The last level of an episode won: the win page's next button starts the first level of the next
// one, loading its stage first when it is not loaded yet, and the map shows that level open.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/LevelProfile.h"
#include "map_fixture.h"
#include "session/SessionAssistant.h"

namespace Korvane {
namespace {

// The last level of an episode: 15 ends the first episode of stage 0, 30 ends the stage.
class MapNextEpisode : public MapTest, public ::testing::WithParamInterface<int> {
  protected:
    static bool Playing(int level) {
        return SessionAssistant::main->isPlaying && LevelProfile::main && LevelProfile::main->level == level;
    }
};

TEST_P(MapNextEpisode, WinningItsLastLevelOpensTheFirstOfTheNext) {
    const int last = GetParam();
    const int next = last + 1;
    Profile().current_level = last;
    ProfileAssistant::main->ProfileStart();
    ASSERT_TRUE(
        StepUntil([] { return UIAssistant::main->CurrentPage == "LevelList" && CPanel::uiAnimation == 0; }));
    PlayFromMap(ButtonOf(last));
    ASSERT_TRUE(StepUntil([&] { return Playing(last); }));
    // Far past the third star: the goal is met and the level won.
    SessionAssistant::main->score = 100000;
    ASSERT_TRUE(StepUntil([] { return UIAssistant::main->CurrentPage == "YouWin"; }, 3000));
    EXPECT_EQ(Profile().current_level, next);

    // The win page's next button.
    WaitForPages();
    SessionAssistant::main->PlayNextLevel();
    ASSERT_TRUE(StepUntil([&] { return Playing(next); }, 3000)) << "page " << UIAssistant::main->CurrentPage;
    const int stage = StageList::GetStage(next);
    EXPECT_NE(std::find(stagesLoaded.begin(), stagesLoaded.end(), stage), stagesLoaded.end());

    // Back on the map, the level is the player's and open.
    SessionAssistant::main->Quit();
    ASSERT_TRUE(StepUntil(
        [] { return UIAssistant::main->CurrentPage == "LevelList" && CPanel::uiAnimation == 0; }, 3000));
    LevelButton* open = ButtonOf(next);
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(open->IsLocked());
    EXPECT_TRUE(open->bnt->interactable);
    EXPECT_TRUE(Active(open->imgCurrent));
    LevelButton* after = ButtonOf(next + 1);
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(after->IsLocked());
}

INSTANTIATE_TEST_SUITE_P(MapNextEpisode, MapNextEpisode, ::testing::Values(15, 30),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "AfterLevel" + std::to_string(i.param);
                         });

}  // namespace
}  // namespace Korvane
