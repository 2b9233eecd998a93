#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "scene/PagesBuilder.h"
#include "session/CPanel.h"
#include "session/UIAssistant.h"
#include "support/TestJson.h"
#include "support/FrameClock.h"

using namespace Korvane;
using nlohmann::json;

namespace {


// Stands for a session routine that waits in game time.
struct Waiter : engine::Component {
    bool done = false;
    engine::Routine Wait() {
        co_await engine::Seconds(1.0);
        done = true;
    }
};

// A small interface: a board panel, two popups, a store that leaves what is under it, a pause
// page that stops the game, and a panel without clips.
const char* kPages = R"({
  "clips": {"In": 0.3, "Out": 0.2, "PopIn": 0.35, "PopOut": 0.25},
  "panels": [
    {"name": "Loading", "show": "In", "hide": "Out"},
    {"name": "Field", "show": "In", "hide": "Out"},
    {"name": "YouWin", "show": "PopIn", "hide": "PopOut"},
    {"name": "Pause", "show": "PopIn", "hide": "PopOut"},
    {"name": "StoreCoin", "show": "PopIn", "hide": "PopOut"},
    {"name": "LevelList", "show": "In", "hide": "Out"},
    {"name": "WeekReward", "show": "PopIn", "hide": "PopOut"},
    {"name": "LoadingSimple"}
  ],
  "pages": [
    {"name": "Loading", "panels": ["Loading"]},
    {"name": "Field", "panels": ["Field"], "soundtrack": "Game"},
    {"name": "YouWin", "panels": ["Field", "YouWin"]},
    {"name": "Pause", "panels": ["Field", "Pause"], "timeScale": 0},
    {"name": "StoreCoin", "panels": ["StoreCoin"], "ignoring_panels": ["Field", "LevelList"]},
    {"name": "LevelList", "panels": ["LevelList"]},
    {"name": "WeekReward", "panels": ["LevelList", "WeekReward"]},
    {"name": "KeepsTime", "panels": ["Field"], "setTimeScale": false, "timeScale": 0}
  ]
})";

class UIPages : public ::testing::Test {
  protected:
    void SetUp() override {
        root = scene::BuildPages(Korvane::test::Json(kPages));
        ui = UIAssistant::main;
        ASSERT_NE(ui, nullptr);
        token = UIAssistant::onShowPage.AddListener([this](const std::string& n) { shown.push_back(n); });
        world.Step(kDt);  // first frame: panels collected, default page "Loading"
        Settle();
        shown.clear();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kDt);
    }
    // Steps until no panel animates (at most 5 s).
    int Settle() {
        int frames = 0;
        while (CPanel::uiAnimation > 0 && frames < 300) {
            world.Step(kDt);
            ++frames;
        }
        return frames;
    }
    void Go(const char* page) {
        ui->ShowPage(page);
        Settle();
    }
    bool Visible(const char* panel) { return ui->GetPanelVisible(panel); }

    engine::World world;
    engine::GameObject* root = nullptr;
    UIAssistant* ui = nullptr;
    std::vector<std::string> shown;
    int token = 0;
};

}  // namespace

TEST_F(UIPages, StartShowsLoadingAndCollectsEveryPanel) {
    EXPECT_EQ(ui->CurrentPage, "Loading");
    EXPECT_EQ(ui->panels.size(), 8u);
    EXPECT_TRUE(Visible("Loading"));
    EXPECT_FALSE(Visible("Field"));
    EXPECT_EQ(CPanel::uiAnimation, 0);
}

TEST_F(UIPages, SwitchShowsListedHidesTheRestAndNotifies) {
    Go("Field");
    Go("YouWin");
    EXPECT_EQ(ui->CurrentPage, "YouWin");
    EXPECT_EQ(ui->previousPage, "Field");
    EXPECT_TRUE(Visible("Field"));
    EXPECT_TRUE(Visible("YouWin"));
    EXPECT_FALSE(Visible("Loading"));
    EXPECT_EQ(shown, (std::vector<std::string>{"Field", "YouWin"}));
    EXPECT_EQ(ui->CurrentPageLower(), "youwin");
}

TEST_F(UIPages, ShowingTheCurrentPageAgainChangesNothing) {
    Go("Field");
    shown.clear();
    ui->SetPreviousePage("Marker");
    ui->ShowPage("Field");
    EXPECT_EQ(CPanel::uiAnimation, 0);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(ui->GetPreviousPage(), "Marker");
}

TEST_F(UIPages, SwitchIsDroppedWhileAPanelAnimatesAndWorksAfter) {
    ui->ShowPage("Field");
    // Loading hides (0.2 s) and Field shows (0.3 s): two clips at once.
    EXPECT_EQ(CPanel::uiAnimation, 2);
    Step(3);
    ui->ShowPage("YouWin");
    EXPECT_EQ(ui->CurrentPage, "Field");
    EXPECT_FALSE(Visible("YouWin"));
    EXPECT_EQ(shown, (std::vector<std::string>{"Field"}));

    const int frames = Settle();
    // The longer clip lasts 0.3 s: 18 frames from its start, 3 of which are gone.
    EXPECT_NEAR(frames, 15, 1);
    EXPECT_FALSE(Visible("Loading"));  // switched off when its hide clip ended
    ui->ShowPage("YouWin");
    EXPECT_EQ(ui->CurrentPage, "YouWin");
    EXPECT_TRUE(Visible("YouWin"));
}

TEST_F(UIPages, ImmediateSwitchAnimatesNothing) {
    ui->ShowPage("Field", true, true);
    EXPECT_EQ(CPanel::uiAnimation, 0);
    EXPECT_TRUE(Visible("Field"));
    EXPECT_FALSE(Visible("Loading"));  // the end of a hide clip is a hidden panel
    ui->ShowPage("YouWin", true, true);
    EXPECT_EQ(ui->CurrentPage, "YouWin");
}

TEST_F(UIPages, FrozenPanelSurvivesSwitchUntilShownAgain) {
    Go("Field");
    ui->SetPanelVisible("LoadingSimple", true);
    ui->FreezPanel("LoadingSimple", true);
    Go("YouWin");
    EXPECT_TRUE(Visible("LoadingSimple"));
    Go("Field");
    EXPECT_TRUE(Visible("LoadingSimple"));

    // Hidden and shown again: the freeze is gone and the next switch hides it.
    ui->SetPanelVisible("LoadingSimple", false);
    ui->SetPanelVisible("LoadingSimple", true);
    Go("YouWin");
    EXPECT_FALSE(Visible("LoadingSimple"));

    // A refresh switches the object off and on, which clears the freeze too.
    ui->SetPanelVisible("LoadingSimple", true);
    ui->FreezPanel("LoadingSimple", true);
    ui->SetPanelRefresh("LoadingSimple");
    EXPECT_TRUE(Visible("LoadingSimple"));
    Go("Field");
    EXPECT_FALSE(Visible("LoadingSimple"));
}

TEST_F(UIPages, StackedStoreReturnsToThePageBelow) {
    Go("Field");
    ui->StackPage("StoreCoin", true);
    Settle();
    EXPECT_EQ(ui->CurrentPage, "StoreCoin");
    EXPECT_TRUE(Visible("StoreCoin"));
    EXPECT_TRUE(Visible("Field"));  // left as it was under the store
    EXPECT_TRUE(ui->IsExistStackPage());

    ui->ShowPreviousPage();
    Settle();
    EXPECT_EQ(ui->CurrentPage, "Field");
    EXPECT_FALSE(Visible("StoreCoin"));
    EXPECT_FALSE(ui->IsExistStackPage());
}

TEST_F(UIPages, PageStackedWithoutShowingOpensWithShowPrevious) {
    Go("LevelList");
    ui->StackPage("WeekReward", false);
    EXPECT_EQ(ui->CurrentPage, "LevelList");
    EXPECT_EQ(ui->history, (std::vector<std::string>{"LevelList", "WeekReward"}));
    ui->ShowPreviousPage();
    Settle();
    EXPECT_EQ(ui->CurrentPage, "WeekReward");
    // Stacking a page already remembered adds nothing.
    ui->StackPage("LevelList", false);
    EXPECT_EQ(ui->history, (std::vector<std::string>{"LevelList", "WeekReward"}));
    // A plain ShowPage forgets the stack.
    Go("Field");
    EXPECT_FALSE(ui->IsExistStackPage());
    // With nothing stacked, the way back is the previous page.
    Go("YouWin");
    ui->ShowPreviousPage();
    Settle();
    EXPECT_EQ(ui->CurrentPage, "Field");
}

TEST_F(UIPages, PausePageFreezesScaledWaitsWhileItsClipRunsInRealTime) {
    Go("Field");
    auto* w = engine::GameObject::Create("Waiter")->AddComponent<Waiter>();
    w->StartCoroutine(w->Wait());
    Step(30);  // half of the wait

    ui->ShowPage("Pause");
    EXPECT_EQ(engine::Time::timeScale, 0.f);
    EXPECT_EQ(CPanel::uiAnimation, 1);
    const int frames = Settle();
    EXPECT_NEAR(frames, 21, 1);  // 0.35 s of real time
    EXPECT_TRUE(Visible("Pause"));
    const double frozenAt = engine::Time::time;
    Step(600);  // ten real seconds
    EXPECT_FALSE(w->done);
    EXPECT_DOUBLE_EQ(engine::Time::time, frozenAt);

    Go("Field");
    EXPECT_EQ(engine::Time::timeScale, 1.f);
    Step(40);
    EXPECT_TRUE(w->done);
}

TEST_F(UIPages, PageWithoutTimeScaleLeavesItAlone) {
    engine::Time::timeScale = 0.5f;
    Go("KeepsTime");
    EXPECT_EQ(engine::Time::timeScale, 0.5f);
    Go("Field");
    EXPECT_EQ(engine::Time::timeScale, 1.f);
}

TEST_F(UIPages, UnknownNamesAreIgnored) {
    ui->ShowPage("NoSuchPage");
    EXPECT_EQ(ui->CurrentPage, "Loading");
    EXPECT_TRUE(shown.empty());
    ui->SetPanelVisible("NoSuchPanel", true);
    ui->FreezPanel("NoSuchPanel", true);
    ui->SetPanelRefresh("NoSuchPanel");
    EXPECT_FALSE(ui->GetPanelVisible("NoSuchPanel"));
}

TEST_F(UIPages, BannerOnlyOnMapAndTitle) {
    Go("Field");
    EXPECT_FALSE(ui->AvailableBanner());
    Go("LevelList");
    EXPECT_TRUE(ui->AvailableBanner());
}
