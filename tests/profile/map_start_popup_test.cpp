// A level button of the map opens the level's start window: goals, stars and best score; play
// starts the level, close goes back; a won level comes back to the map with the next one open,
// and the win page's "next" plays on.
#include <gtest/gtest.h>

#include <string>

#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "map_fixture.h"
#include "profile/LevelStartPopup.h"
#include "session/SessionAssistant.h"
#include "session/TutorialPage.h"

namespace Korvane {
namespace {

class MapStartPopup : public MapTest {
  protected:
    void SetUp() override {
        MapTest::SetUp();
        // These are about the window itself: its start boosters have been explained before.
        for (const char* t : {"SUBOOSTER_MOVE", "SUBOOSTER_BOMBS", "SUBOOSTER_RAINBOW", "SUBOOSTER_LADYBIRD"})
            TutorialPageTab::MarkSeen(std::string("outer_") + t);
        // Levels 2 and 3 of their own when asked; the rest as the map fixture makes them.
        auto levels = StageList::loadEpisode;
        StageList::loadEpisode = [this, levels](int stage, bool show) {
            engine::Coroutine done = levels(stage, show);
            if (auto it = Level::all.find(2); goalsOfTwo && stage == 0 && it != Level::all.end()) {
                LevelProfile& two = *it->second;
                two.target = FieldTarget::Score | FieldTarget::Color | FieldTarget::Block;
                two.firstStarScore = 4000;
                *two.countOfEachTargetCount = {25, 0, 30, 0, 0, 0};
                // And level 3 against the clock.
                Level::all[3]->limitation = Limitation::Time;
                Level::all[3]->limit = 45;
            }
            return done;
        };
    }
    bool goalsOfTwo = false;
    LevelStartPopup& Popup() { return *LevelStartPopup::main; }
    bool AtRest(const std::string& page) {
        return StepUntil(
            [page] { return UIAssistant::main->CurrentPage == page && CPanel::uiAnimation == 0; });
    }
    engine::GameObject* Part(const char* panel, const std::string& path) {
        engine::Transform* t = UIAssistant::main->FindPanel(panel)->transform()->Find(path);
        return t ? t->gameObject : nullptr;
    }
    // A button of the win page by its object's name.
    engine::GameObject* WinButton(const std::string& name) {
        for (engine::Button* b :
             UIAssistant::main->FindPanel("YouWin")->gameObject->GetComponentsInChildren<engine::Button>(
                 true))
            if (b->gameObject->name == name) return b->gameObject;
        return nullptr;
    }
    bool Playing(int level) {
        return SessionAssistant::main->isPlaying && LevelProfile::main && LevelProfile::main->level == level;
    }
    void Win() {
        // Far past the third star: the goal is met and the level won.
        SessionAssistant::main->score = 100000;
        ASSERT_TRUE(AtRest("YouWin"));
    }
    int StarsShown() {
        int n = 0;
        for (engine::Transform* s : Popup().stars->transform->children()) n += s->gameObject->activeSelf();
        return n;
    }
};

TEST_F(MapStartPopup, ALevelButtonOpensTheWindowWithTheGoalsStarsAndBestAndCloseGoesBack) {
    goalsOfTwo = true;
    Profile().current_level = 3;
    Profile().score[2] = 12345;
    Profile().stars[2] = 2;
    ShowMap();
    Tap(ButtonOf(2)->gameObject);
    ASSERT_TRUE(AtRest(LevelStartPopup::pageName));
    EXPECT_TRUE(UIAssistant::main->GetPanelVisible("LevelList"));  // the map stays behind it
    EXPECT_FALSE(SessionAssistant::main->isPlaying);
    EXPECT_EQ(Popup().level, 2);
    EXPECT_EQ(Popup().title->text, "Level 2");
    // Level 2 turns the colour slots by one: slot 0 is orange, slot 2 green.
    EXPECT_EQ(Popup().goals->text,
              "Score 4000 points\nCollect 25 orange\nCollect 30 green\nBreak every crate");
    EXPECT_EQ(StarsShown(), 2);
    EXPECT_EQ(Popup().best->text, "Best score: 12345");
    EXPECT_EQ(Popup().limit->text, "In " + std::to_string(Level::all[2]->limit) + " moves");

    Tap(Part(LevelStartPopup::pageName, "Window/Close"));
    ASSERT_TRUE(AtRest("LevelList"));
    Step(60);
    EXPECT_FALSE(SessionAssistant::main->isPlaying);
    EXPECT_TRUE(Slot::all.empty());

    // A timed level never won: no stars, no best score.
    Tap(ButtonOf(3)->gameObject);
    ASSERT_TRUE(AtRest(LevelStartPopup::pageName));
    EXPECT_EQ(Popup().title->text, "Level 3");
    EXPECT_EQ(StarsShown(), 0);
    EXPECT_EQ(Popup().best->text, "Not won yet");
    EXPECT_EQ(Popup().limit->text, "In 45 seconds");
    Tap(Part(LevelStartPopup::pageName, "Window/Play"));
    EXPECT_TRUE(StepUntil([&] { return Playing(3); }));
}

TEST_F(MapStartPopup, ALevelItsStageDoesNotHoldOpensNothing) {
    Profile().current_level = 3;
    ShowMap();
    // A stage whose episodes could not be had: its levels are not in the catalogue.
    StageList::loadEpisode = [](int, bool) {
        Level::all.clear();
        return engine::Coroutine();
    };
    Tap(ButtonOf(2)->gameObject);
    Step(120);
    EXPECT_EQ(UIAssistant::main->CurrentPage, "LevelList");
    EXPECT_EQ(Popup().level, 0);
    EXPECT_FALSE(SessionAssistant::main->isPlaying);
}

TEST_F(MapStartPopup, AWinGoesBackToTheMapWithTheNextLevelOpenAndNextPlaysOn) {
    ShowMap();
    ASSERT_TRUE(ButtonOf(2)->IsLocked());
    PlayFromMap(ButtonOf(1));
    ASSERT_TRUE(StepUntil([&] { return Playing(1); }));
    Win();
    EXPECT_EQ(Profile().current_level, 2);

    ASSERT_NE(WinButton("Map"), nullptr);
    Tap(WinButton("Map"));
    ASSERT_TRUE(AtRest("LevelList"));
    LevelButton* two = ButtonOf(2);
    ASSERT_NE(two, nullptr);
    EXPECT_FALSE(two->IsLocked());
    EXPECT_TRUE(Active(two->imgCurrent));
    EXPECT_TRUE(ButtonOf(3)->IsLocked());

    PlayFromMap(two);
    ASSERT_TRUE(StepUntil([&] { return Playing(2); }));
    Win();
    EXPECT_EQ(Profile().current_level, 3);
    ASSERT_NE(WinButton("Next"), nullptr);
    Tap(WinButton("Next"));
    EXPECT_TRUE(StepUntil([&] { return Playing(3); }));
}

}  // namespace
}  // namespace Korvane
