#include <gtest/gtest.h>

#include <algorithm>

#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "scene/InterfaceScene.h"
#include "services/AdsAssistantS.h"
#include "services/AudioAssistant.h"
#include "services/TrackingAssistant.h"
#include "session/CPanel.h"
#include "session/SessionAssistant.h"
#include "session/UIAssistant.h"
#include "support/GameTest.h"

using namespace Korvane;

namespace {

class UILevelStart : public GameTest {
  protected:
    UILevelStart() { FullScene(); }
    void SetUp() override {
        GameTest::SetUp();
        token = UIAssistant::onShowPage.AddListener([this](const std::string& n) { pages.push_back(n); });
    }
    std::vector<std::string> pages;
    int token = 0;
};

}  // namespace

TEST_F(UILevelStart, LevelStartGoesThroughLoadingAndGoalToTheBoard) {
    ASSERT_NE(UIAssistant::main, nullptr);
    ASSERT_TRUE(StartLevel("levels/board_9x9.json"));
    // Once the goal page has played, the board page follows.
    for (int i = 0; i < 600 && UIAssistant::main->CurrentPage != "Field"; ++i) Step();
    EXPECT_EQ(pages, (std::vector<std::string>{"Loading", "GoalMoves", "Field"}));
    Step(60);
    EXPECT_EQ(CPanel::uiAnimation, 0);
    EXPECT_TRUE(UIAssistant::main->GetPanelVisible("Field"));
    EXPECT_FALSE(UIAssistant::main->GetPanelVisible("Loading"));
    EXPECT_FALSE(UIAssistant::main->GetPanelVisible("GoalMoves"));
    EXPECT_EQ(engine::Time::timeScale, 1.f);
    EXPECT_TRUE(SessionAssistant::main->isPlaying);

    // The board's music is on and the first event of the run is the SDK's own.
    ASSERT_NE(AudioAssistant::main, nullptr);
    EXPECT_EQ(AudioAssistant::main->currentTrack, "Field");
    ASSERT_NE(AudioAssistant::main->music->clip, nullptr);
    EXPECT_EQ(AudioAssistant::main->music->clip->name, "Field");
    ASSERT_FALSE(TrackingAssistant::Recorded().empty());
    EXPECT_EQ(TrackingAssistant::Recorded().front().name, "user");
}

TEST_F(UILevelStart, LevelStartsCountTowardsTheInterstitial) {
    AdsAssistantS::currentLevel = [] { return 5; };
    ASSERT_TRUE(StartLevel("levels/board_9x9.json"));
    EXPECT_EQ(AdsAssistantS::main->interstitial_count, 1);
    // No provider: the due start loses its turn, nothing is logged.
    for (int i = 0; i < 600 && CPanel::uiAnimation > 0; ++i) Step();
    Step(60);
    ASSERT_TRUE(StartLevel("levels/board_9x9.json"));
    Step(120);  // the session was still playing: step past the new level's loading page
    EXPECT_EQ(std::count(pages.begin(), pages.end(), "Loading"), 2);
    EXPECT_EQ(AdsAssistantS::main->interstitial_count, 0);
    for (const auto& e : TrackingAssistant::Recorded()) EXPECT_NE(e.name, "i_ad_interstitial");
}

TEST_F(UILevelStart, WaitingIndicatorDoesNotHoldUpAPageChange) {
    ASSERT_TRUE(StartLevel("levels/board_9x9.json"));
    for (int i = 0; i < 600 && (UIAssistant::main->CurrentPage != "Field" || CPanel::uiAnimation > 0); ++i)
        Step();
    UIAssistant* ui = UIAssistant::main;
    // As the extra-moves video does: indicator on, off again, then back to the board page.
    ui->ShowPage("NoMoreMoves");
    for (int i = 0; i < 600 && CPanel::uiAnimation > 0; ++i) Step();
    ui->SetPanelVisible("LoadingSimple", true);
    ui->SetPanelVisible("LoadingSimple", false);
    ui->ShowPage("Field");
    EXPECT_EQ(ui->CurrentPage, "Field");
    for (int i = 0; i < 600 && CPanel::uiAnimation > 0; ++i) Step();
    // As accepting the terms does: indicator on and a new page in the same call.
    ui->SetPanelVisible("LoadingSimple", true);
    ui->ShowPage("TitleUI");
    EXPECT_EQ(ui->CurrentPage, "TitleUI");
    EXPECT_FALSE(ui->GetPanelVisible("LoadingSimple"));
}
