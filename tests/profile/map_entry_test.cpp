// The way into the game: title, loading, the profile start and the level map; the popups that
// open over the map.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "board/FieldAssistant.h"
#include "board/Slot.h"
#include "map_fixture.h"
#include "profile/KorvanePrefs.h"
#include "services/GameEntry.h"
#include "services/ServiceAssistant.h"
#include "services/TrackingAssistant.h"
#include "session/SessionAssistant.h"
#include "support/TestJson.h"

namespace Korvane {
namespace {

class MapEntry : public MapTest {
  protected:
    std::vector<std::string> pages;
    int listener = 0;

    void SetUp() override {
        MapTest::SetUp();
        listener = UIAssistant::onShowPage.AddListener([this](const std::string& p) { pages.push_back(p); });
    }
    void TearDown() override {
        UIAssistant::onShowPage.RemoveListener(listener);
        MapTest::TearDown();
    }
    int Count(const std::string& event) {
        int n = 0;
        for (const auto& e : TrackingAssistant::Recorded()) n += e.name == event;
        return n;
    }
    // The pages shown from the title on.
    std::vector<std::string> FromTitle() const {
        auto it = std::find(pages.begin(), pages.end(), "TitleUI");
        return {it, pages.end()};
    }
};

TEST_F(MapEntry, TheTitleGoesOnByItselfToLoadingAndTheMap) {
    GameEntry::main->autoStartSeconds = 1.f;
    GameEntry::main->Begin();
    ASSERT_TRUE(StepUntil([] { return UIAssistant::main->CurrentPage == "TitleUI"; }));
    // The title stays for its moment.
    Step(30);
    EXPECT_EQ(UIAssistant::main->CurrentPage, "TitleUI");
    ASSERT_TRUE(
        StepUntil([] { return UIAssistant::main->CurrentPage == "LevelList" && CPanel::uiAnimation == 0; }));
    EXPECT_EQ(FromTitle(), (std::vector<std::string>{"TitleUI", "Loading", "LevelList"}));
    // The profile has started: the first lives are given once.
    EXPECT_TRUE(ProfileAssistant::main->started);
    EXPECT_EQ(KorvanePrefs::GetInt("FirstPass", 0), 1);
    // The player's stage was loaded on the way.
    EXPECT_EQ(stagesLoaded, std::vector<int>{0});
    Step(30);
    EXPECT_EQ(Count("i_scene_main"), 1);
    EXPECT_NE(ButtonOf(1), nullptr);
}

TEST_F(MapEntry, WithoutAMomentTheTitleWaitsForItsPlayButton) {
    GameEntry::main->autoStartSeconds = 0.f;
    Profile().current_level = 40;
    GameEntry::main->Begin();
    ASSERT_TRUE(
        StepUntil([] { return UIAssistant::main->CurrentPage == "TitleUI" && CPanel::uiAnimation == 0; }));
    Step(600);
    EXPECT_EQ(UIAssistant::main->CurrentPage, "TitleUI");
    EXPECT_FALSE(ProfileAssistant::main->started);

    engine::Transform* play = UIAssistant::main->FindPanel("TitleUI")->gameObject->transform->Find("Play");
    ASSERT_NE(play, nullptr);
    Tap(play->gameObject);
    ASSERT_TRUE(
        StepUntil([] { return UIAssistant::main->CurrentPage == "LevelList" && CPanel::uiAnimation == 0; }));
    EXPECT_EQ(FromTitle(), (std::vector<std::string>{"TitleUI", "Loading", "LevelList"}));
    // Level 40 lies in the second stage.
    EXPECT_EQ(stagesLoaded, std::vector<int>{1});
    EXPECT_NE(ButtonOf(40), nullptr);
    // A second tap (or call) does not enter twice.
    GameEntry::main->StartImmediate();
    Step(120);
    EXPECT_EQ(Count("i_scene_main"), 1);
}

TEST_F(MapEntry, GoingBackFromALevelIsNoStartUpAndRemovesTheBoard) {
    GameEntry::main->autoStartSeconds = 0.01f;
    GameEntry::main->Begin();
    ASSERT_TRUE(
        StepUntil([] { return UIAssistant::main->CurrentPage == "LevelList" && CPanel::uiAnimation == 0; }));
    Step(5);
    ASSERT_EQ(Count("i_scene_main"), 1);
    PlayFromMap(ButtonOf(1));
    ASSERT_TRUE(StepUntil([] { return SessionAssistant::main->isPlaying; }));
    EXPECT_FALSE(Slot::all.empty());
    SessionAssistant::main->Quit();
    ASSERT_TRUE(
        StepUntil([] { return UIAssistant::main->CurrentPage == "LevelList" && CPanel::uiAnimation == 0; }));
    Step(5);
    EXPECT_TRUE(Slot::all.empty());
    EXPECT_EQ(Count("i_scene_main"), 1);
}

}  // namespace
}  // namespace Korvane

namespace Korvane {
namespace {

// The whole way in with the game's own episode loader: two stored episodes of fifteen levels.
class MapEntryWithEpisodes : public MapEntry {
  protected:
    void SetUp() override {
        MapEntry::SetUp();
        StageList::loadEpisode = nullptr;
        std::ifstream in(FixturePath("levels/window_board.json"));
        const auto level = Korvane::test::OrderedJson(in);
        for (int ep = 1; ep <= 2; ++ep) {
            nlohmann::ordered_json doc = {{"version", 1}, {"levels", nlohmann::ordered_json::array()}};
            for (int n = 1; n <= 15; ++n) {
                auto l = level;
                l["number"] = (ep - 1) * 15 + n;
                doc["levels"].push_back(l);
            }
            std::ofstream(FieldAssistant::GetEpisodePDPath(ep)) << doc.dump();
        }
        std::ofstream(FieldAssistant::GetEpisodeVersionPath()) << R"({"ep_0001":1,"ep_0002":1})";
    }
};

TEST_F(MapEntryWithEpisodes, TheEntryLoadsThePlayersStageAndTheMapPlaysItsLevels) {
    Profile().current_level = 17;
    GameEntry::main->autoStartSeconds = 0.2f;
    GameEntry::main->Begin();
    ASSERT_TRUE(
        StepUntil([] { return UIAssistant::main->CurrentPage == "LevelList" && CPanel::uiAnimation == 0; }));
    EXPECT_EQ(FieldAssistant::main->currentStage, 0);
    EXPECT_EQ(Level::all.count(30), 1u);
    // The versions announce two episodes: 30 levels, the last in a row of its own with 29.
    EXPECT_EQ(StageList::main->totalLevels, 30);
    EXPECT_EQ(StageList::main->totalStages, 9);
    LevelButton* b = ButtonOf(17);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(Active(b->imgCurrent));
    PlayFromMap(b);
    EXPECT_TRUE(StepUntil([] {
        return SessionAssistant::main->isPlaying && LevelProfile::main && LevelProfile::main->level == 17;
    }));
}

}  // namespace
}  // namespace Korvane
