/*
 * Loads levels by number and follows the pages from loading to play. A level is first entered in
 * the shared level table, then LoadLevel starts the process and the test steps frames until the
 * wanted page is reached. The listener records the pages on the way, so their order can be checked
 * along with the session's state.
 */
#include <gtest/gtest.h>

#include "board/FieldAssistant.h"
#include "board/Level.h"
#include "board/Slot.h"
#include "session/CPanel.h"
#include "session/SessionAssistant.h"
#include "session/UIAssistant.h"
#include "support/GameTest.h"

using namespace Korvane;

namespace {

// The whole scene, pages included, as the window and the simulator build it.
class FieldLevelStart : public GameTest {
  protected:
    FieldLevelStart() { BoardAndSessionOnly(); }
    void SetUp() override {
        GameTest::SetUp();
        // Added after the base SetUp, so pages shown while the scene is set up are not recorded.
        token = UIAssistant::onShowPage.AddListener([this](const std::string& n) { pages.push_back(n); });
    }
    void RunToBoardPage(const std::string& page) {
        // Waits for page animations to end too, and gives up after 900 frames; the caller's checks
        // then fail instead of the test hanging.
        for (int i = 0; i < 900 && (UIAssistant::main->CurrentPage != page || CPanel::uiAnimation > 0); ++i)
            Step();
    }
    std::vector<std::string> pages;
    int token = 0;
};

}  // namespace

TEST_F(FieldLevelStart, LoadLevelBuildsTheBoardBehindTheLoadingPageAndStartsTheSession) {
    ASSERT_NE(UIAssistant::main, nullptr);
    auto level = PlainLevel(4, 4, 3);
    for (auto& s : *level->slots) s.chip = "SimpleChip";
    Level::all[3] = level;
    ASSERT_TRUE(Level::LoadLevel(3, true));
    // The start is spread over frames: right after LoadLevel it is still under way and the session
    // isn't playing yet.
    EXPECT_TRUE(FieldAssistant::main->IsStartingLevel());
    EXPECT_FALSE(SessionAssistant::main->isPlaying);
    RunToBoardPage("Field");
    EXPECT_EQ(pages, (std::vector<std::string>{"Loading", "GoalMoves", "Field"}));
    EXPECT_FALSE(FieldAssistant::main->IsStartingLevel());
    EXPECT_TRUE(SessionAssistant::main->isPlaying);
    EXPECT_TRUE(SessionAssistant::main->enabled());
    EXPECT_GE(SessionAssistant::main->eventCount, 1);
    EXPECT_EQ(Slot::all.size(), 16u);
    // The colour mask of level 3 is in force.
    EXPECT_EQ(SessionAssistant::main->colorMask[0], 2);
    Settle();
    std::string why;
    EXPECT_TRUE(BoardFullAndAtRest(&why)) << why;
}

TEST_F(FieldLevelStart, TimeLevelsShowTheirGoalPageAndTutorialsTheTutorialPage) {
    auto level = PlainLevel(3, 3, 4);
    level->limitation = Limitation::Time;
    level->tutorial = TutorialType::MATCH_BASIC;
    Level::all[4] = level;
    ASSERT_TRUE(Level::LoadLevel(4, true));
    RunToBoardPage("Tutorial");
    EXPECT_EQ(pages, (std::vector<std::string>{"Loading", "GoalTime", "Tutorial"}));
}
