// Lives however a level starts: straight into a level as --level-number does, from the map, and
// on a player's folder by a tool that must leave them alone; the question asked before a started
// level is left, and the notice of a life taken at start for a level left unfinished.
#include <gtest/gtest.h>

#include <string>

#include "board/LevelProfile.h"
#include "engine/Graphic.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "map_fixture.h"
#include "profile/KorvanePrefs.h"
#include "profile/LivesNotice.h"
#include "session/LevelEndInfo.h"
#include "session/SessionAssistant.h"

namespace Korvane {
namespace {

class LivesStart : public MapTest {
  protected:
    std::shared_ptr<LevelProfile> Level(int number) {
        auto level = ReadLevel("levels/board_9x9.json");
        level->level = number;
        level->limit = 20;
        level->firstStarScore = 100000000;
        level->secondStarScore = 100000001;
        level->thirdStarScore = 100000002;
        return level;
    }
    // The game closed (which saves) and opened again on the same folder.
    void Restart() {
        world.reset();
        SetUp();
    }
    bool AtRest(const std::string& page) {
        return StepUntil([&] { return UIAssistant::main->CurrentPage == page && CPanel::uiAnimation == 0; });
    }
    engine::GameObject* Part(const char* panel, const std::string& path) {
        engine::Transform* t = UIAssistant::main->FindPanel(panel)->transform()->Find(path);
        return t ? t->gameObject : nullptr;
    }
    std::string TextOf(const char* panel, const std::string& path) {
        engine::GameObject* go = Part(panel, path);
        engine::Text* t = go ? go->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "(none at " + path + ")";
    }
    int Lives() { return Profile().Item("life"); }
    void GiveUp() {
        SessionAssistant::main->Quit();
        ASSERT_TRUE(StepUntil([] { return !SessionAssistant::main->isPlaying && CPanel::uiAnimation == 0; }));
        Step(2);
    }
};

TEST_F(LivesStart, ALevelStartedStraightAwayHasTheFirstLivesAndNeverStartsWithoutOne) {
    // No map, no ProfileStart: the first start gives the lives all the same.
    ASSERT_TRUE(StartLevel(Level(30)));
    EXPECT_TRUE(ProfileAssistant::main->started);
    EXPECT_EQ(Lives(), 5);
    EXPECT_EQ(Profile().playing_level, 30);
    GiveUp();
    EXPECT_EQ(Lives(), 4);

    // The next run on the same folder starts with what is left, not with nothing and not afresh.
    Restart();
    ASSERT_TRUE(StartLevel(Level(30)));
    EXPECT_EQ(Lives(), 4);

    Restart();
    Profile()["life"] = 0;
    EXPECT_FALSE(StartLevel(Level(30), 120));
    EXPECT_FALSE(SessionAssistant::main->isPlaying);
    EXPECT_EQ(UIAssistant::main->CurrentPage, "NoLives");
}

TEST_F(LivesStart, ALevelLeftUnfinishedCostsALifeAtTheNextStartAndTheMapSaysWhy) {
    ASSERT_TRUE(StartLevel(Level(12)));
    Step(30);
    Restart();  // closed inside the level

    ASSERT_TRUE(StartLevel(Level(3)));
    EXPECT_EQ(Lives(), 4);
    EXPECT_EQ(ProfileAssistant::main->lifeLostFor, 12);
    // Never over the level that plays: the notice waits for the map.
    Step(60);
    EXPECT_EQ(UIAssistant::main->CurrentPage, "Field");
    GiveUp();
    EXPECT_EQ(Lives(), 3);
    ShowMap();
    ASSERT_TRUE(AtRest(ProfileAssistant::lifeLostPage));
    EXPECT_TRUE(UIAssistant::main->GetPanelVisible("LevelList"));
    const std::string said = TextOf(ProfileAssistant::lifeLostPage, "Window/Text");
    EXPECT_NE(said.find("Level 12"), std::string::npos) << said;
    EXPECT_NE(said.find("Lives left: 3"), std::string::npos) << said;
    Tap(Part(ProfileAssistant::lifeLostPage, "Window/OK"));
    ASSERT_TRUE(AtRest("LevelList"));
    EXPECT_EQ(ProfileAssistant::main->lifeLostFor, 0);
}

TEST_F(LivesStart, APauseInThePlayIsNoGivingUp) {
    ASSERT_TRUE(StartLevel(Level(4)));
    Step(10);
    // A shuffle stops the play for a while on the level's own pages.
    SessionAssistant::main->isPlaying = false;
    Step(30);
    SessionAssistant::main->isPlaying = true;
    Step(10);
    EXPECT_EQ(Lives(), 5);
    EXPECT_EQ(Profile().playing_level, 4);
}

TEST_F(LivesStart, AToolOnAPlayersFolderLeavesTheLivesAlone) {
    KorvanePrefs::SetInt("FirstPass", 1);
    Profile()["life"] = 3;
    ProfileAssistant::main->drainLives = false;
    ASSERT_TRUE(StartLevel(Level(7)));
    EXPECT_EQ(Profile().playing_level, 0);
    GiveUp();
    EXPECT_EQ(Lives(), 3);
    // Even with none left the tool plays.
    Profile()["life"] = 0;
    ASSERT_TRUE(StartLevel(Level(7)));
    Profile()["life"] = 3;
    Restart();  // closed inside the level: nothing was staked
    ASSERT_TRUE(StartLevel(Level(7)));
    EXPECT_EQ(Lives(), 3);
    EXPECT_EQ(ProfileAssistant::main->lifeLostFor, 0);
}

TEST_F(LivesStart, LeavingFromTheSettingsAsksFirstAndNamesTheLife) {
    ASSERT_TRUE(StartLevel(Level(9)));
    struct Case {
        const char* button;
        const char* says;
        bool leave;
        int livesAfter;
    };
    for (const Case& c : {Case{"Window/Leave", "Leaving level 9 now costs a life: 4 will be left.", false, 5},
                          Case{"Window/Retry", "Starting level 9 again costs a life: 4 will be left.", true, 4},
                          Case{"Window/Leave", "Leaving level 9 now costs a life: 3 will be left.", true, 3}}) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(StepUntil([] {
            return SessionAssistant::main->isPlaying && SessionAssistant::main->iteraction &&
                   UIAssistant::main->CurrentPage == "Field" && CPanel::uiAnimation == 0;
        }));
        SessionAssistant::main->ShowSettingPopup();
        ASSERT_TRUE(AtRest("Settings"));
        Tap(Part("Settings", c.button));
        ASSERT_TRUE(AtRest("LeaveLevel"));
        EXPECT_EQ(TextOf("LeaveLevel", "Window/Text"), c.says);
        EXPECT_EQ(engine::Time::timeScale, 0.f);  // the level's clock stands while it asks
        EXPECT_EQ(Lives(), c.livesAfter + (c.leave ? 1 : 0));
        Tap(Part("LeaveLevel", c.leave ? "Window/Leave" : "Window/Stay"));
        if (!c.leave) {
            ASSERT_TRUE(AtRest("Field"));
        }
        ASSERT_TRUE(StepUntil([&] { return Lives() == c.livesAfter && CPanel::uiAnimation == 0; }));
    }
    // The last one left for the map.
    ASSERT_TRUE(StepUntil([] { return !SessionAssistant::main->isPlaying; }));
    Step(60);
    EXPECT_EQ(Lives(), 3);
}

TEST_F(LivesStart, TheOutOfLivesPageShowsOneCoinCounterAndARefillThatLooksAsAffordableAsItIs) {
    ProfileAssistant::main->ProfileStart();
    ASSERT_TRUE(AtRest("LevelList"));
    Profile()["life"] = 0;
    Profile()["coins"] = 500;
    PlayFromMap(ButtonOf(1));
    ASSERT_TRUE(AtRest("NoLives"));
    Step();
    // Over the map its top bar counts the coins; the page's own counter stands back.
    EXPECT_TRUE(Part("LevelList", "TopBar/Bar/Coins")->activeInHierarchy());
    EXPECT_FALSE(Part("NoLives", "Coins")->activeSelf());
    engine::Graphic* refill = Part("NoLives", "Window/Refill")->GetComponent<engine::Graphic>();
    ASSERT_NE(refill, nullptr);
    EXPECT_LT(refill->color.r, 0.9f);  // 900 coins asked, 500 had: greyed
    Profile()["coins"] = 900;
    ProfileAssistant::RefreshItemCounters();
    EXPECT_EQ(refill->color.r, 1.f);
    // Without the map beneath (over a level's pages) the page shows its own counter.
    UIAssistant::main->SetPanelVisible("LevelList", false, true);
    Step(2);
    EXPECT_TRUE(Part("NoLives", "Coins")->activeSelf());
}

TEST_F(LivesStart, TheLosePageSaysNotWonYetUntilTheLevelHasABest) {
    ASSERT_TRUE(StartLevel(Level(5)));
    LevelEndInfo* info = UIAssistant::main->FindPanel("YouLose")->gameObject->GetComponentInChildren<LevelEndInfo>(true);
    ASSERT_NE(info, nullptr);
    for (const auto& [best, says] : {std::pair{0, "Not won yet"}, std::pair{4321, "Best 4321"}}) {
        if (best) Profile().score[5] = best;
        info->Refresh();
        EXPECT_EQ(info->txtBest->text, says);
    }
}

TEST_F(LivesStart, TheCoinStoresBoostersButtonOpensTheBoosterStoreAndCloseGoesBack) {
    ShowMap();
    UIAssistant::main->StackPage("StoreCoin", true);
    ASSERT_TRUE(AtRest("StoreCoin"));
    Tap(Part("StoreCoin", "Window/ToBoosters"));
    ASSERT_TRUE(AtRest("StoreBooster"));
    Tap(Part("StoreBooster", "Window/Close"));
    ASSERT_TRUE(AtRest("StoreCoin"));
    Tap(Part("StoreCoin", "Window/Close"));
    ASSERT_TRUE(AtRest("LevelList"));
}

}  // namespace
}  // namespace Korvane
