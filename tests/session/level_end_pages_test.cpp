// The result pages as the player meets them: the level, the score and the best score the profile
// keeps, the buttons on to the next level, back to the map or to try again, and the win page's
// share button, which on the desktop copies the game's link and says so for a moment.
#include <gtest/gtest.h>

#include <chrono>

#include "board/Level.h"
#include "engine/Application.h"
#include "engine/Clipboard.h"
#include "engine/Platform.h"
#include "profile/AchievementsAssistant.h"
#include "session/LevelEndPagesSupport.h"
#include "session/ShareConfirmation.h"

using namespace Korvane;

namespace {

class ResultPages : public LevelEndPages {
  protected:
    void TearDown() override {
        engine::Clipboard::SetBackend(nullptr);
        engine::Platform::ResetDefaults();
        LevelEndPages::TearDown();
    }
    void Win(int number) {
        ASSERT_TRUE(StartLevel(Level(number, 3, true)));
        ASSERT_TRUE(AtRest("YouWin", 60.0));
    }
    bool NoteShown() {
        engine::GameObject* note = Find("YouWin", "Window/Copied/Note");
        return note && note->activeInHierarchy();
    }
    int Shares() const { return AchievementsAssistant::main->GetCurrentCount("facebook_share"); }
};

TEST_F(ResultPages, TheWinPageShowsTheLevelAndTheBestScoreAndGoesOnOrBackToTheMap) {
    profile().current_level = 3;
    Win(3);
    const int first = session()->score;
    ASSERT_GT(first, 0);
    EXPECT_EQ(TextAt("YouWin", "Window/Level"), "Level 3");
    EXPECT_EQ(TextAt("YouWin", "Window/Best"), "Best " + std::to_string(first));

    // Played again below an earlier best: the page shows the best that stays.
    profile().SetScore(3, 50000000, true);
    Win(3);
    EXPECT_LT(session()->score, 50000000);
    EXPECT_EQ(TextAt("YouWin", "Window/Best"), "Best 50000000");

    Level::all[4] = Level(4, 20, false);
    Tap(Find("YouWin", "Window/Next"));
    ASSERT_TRUE(
        StepUntil([] { return SessionAssistant::main->isPlaying && LevelProfile::main->level == 4; }));

    session()->score = 100000000;
    ASSERT_TRUE(AtRest("YouWin", 60.0));
    EXPECT_EQ(TextAt("YouWin", "Window/Level"), "Level 4");
    Tap(Find("YouWin", "Window/Map"));
    EXPECT_TRUE(AtRest("LevelList"));
}

TEST_F(ResultPages, TheLosePageShowsTheLevelTheScoreTheBestAndTheLivesAndRetriesOrGoesBackToTheMap) {
    const auto now = std::chrono::system_clock::now();
    engine::Platform::now = [now] { return now; };
    Step();
    ProfileAssistant::main->ProfileStart();
    ASSERT_TRUE(StepUntil([] { return ProfileAssistant::main->started; }));
    profile().SetScore(5, 777, true);
    OutOfMoves(5);
    session()->score = 120;
    Tap(Find("NoMoreMoves", "Window/GiveUp"));
    ASSERT_TRUE(AtRest("YouLose"));
    EXPECT_EQ(TextAt("YouLose", "Window/Level"), "Level 5");
    EXPECT_EQ(TextAt("YouLose", "Window/Score"), "Score 120");
    EXPECT_EQ(TextAt("YouLose", "Window/Best"), "Best 777");
    // The life the loss took, and the wait for it.
    EXPECT_EQ(TextAt("YouLose", "Window/Lives/Heart/Count"), "4");
    EXPECT_EQ(TextAt("YouLose", "Window/Lives/Time"), "30:00");

    Tap(Find("YouLose", "Window/Retry"));
    ASSERT_TRUE(StepUntil([&] { return session()->isPlaying && session()->movesCount == 1; }));
    EXPECT_EQ(LevelProfile::main->level, 5);
    session()->movesCount = 0;
    ASSERT_TRUE(AtRest("NoMoreMoves"));
    Tap(Find("NoMoreMoves", "Window/GiveUp"));
    ASSERT_TRUE(AtRest("YouLose"));
    Tap(Find("YouLose", "Window/Map"));
    EXPECT_TRUE(AtRest("LevelList"));
}

TEST_F(ResultPages, SharingCopiesTheLinkAndSaysSoForAMomentOnlyWhenThereIsAClipboard) {
    Win(1);
    // No clipboard (a headless run): nothing is shared, counted or said.
    Tap(Find("YouWin", "Window/Share"));
    Step(5);
    EXPECT_FALSE(NoteShown());
    EXPECT_EQ(Shares(), 0);

    std::vector<std::string> copied;
    engine::Clipboard::SetBackend([&copied](const std::string& text) {
        copied.push_back(text);
        return true;
    });
    Tap(Find("YouWin", "Window/Share"));
    Step(5);
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0], "market://details?id=" + engine::Application::identifier());
    EXPECT_TRUE(NoteShown());
    EXPECT_EQ(Shares(), 1);
    EXPECT_TRUE(StepUntil([&] { return !NoteShown(); }, 3.0));
    EXPECT_EQ(UIAssistant::main->CurrentPage, "YouWin");

    // A clipboard that refuses: no note, nothing counted.
    engine::Clipboard::SetBackend([](const std::string&) { return false; });
    Tap(Find("YouWin", "Window/Share"));
    Step(5);
    EXPECT_FALSE(NoteShown());
    EXPECT_EQ(Shares(), 1);
}

}  // namespace
