// Each page of the game drawn off-screen in each language at the game's window size: a text that
// has to shrink out of its box, a character no font has, or a phrase key shown as its own text
// fails. The scene is built once and the languages switched in it, as the settings do.
#include <gtest/gtest.h>

#if ZF_HAVE_SDL
#include <SDL.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/SceneRenderer.h"
#include "app/SpriteAtlas.h"
#include "app/TextRenderer.h"
#include "board/LevelProfile.h"
#include "engine/Application.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/SortingLayer.h"
#include "engine/Text.h"
#include "profile/LevelStartPopup.h"
#include "profile/ProfileAssistant.h"
#include "profile/UserProfile.h"
#include "services/AdsAssistantS.h"
#include "services/LocalizationAssistant.h"
#include "session/CPanel.h"
#include "session/SessionAssistant.h"
#include "session/TutorialPage.h"
#include "session/UIAssistant.h"
#include "support/GameTest.h"

namespace Korvane {
namespace {

constexpr int W = 540, H = 960;

class LanguagePages : public GameTest {
  protected:
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    app::SpriteAtlas atlas;
    app::TextRenderer text;
    std::unique_ptr<app::SceneRenderer> scene;

    void SetUp() override {
        engine::Screen::SetResolution(W, H);
        engine::SortingLayer::SetLayers(
            {"Default", "Background", "Slots", "Chips", "SlotFront", "Foreground", "UI", "Tutorial"});
        GameTest::SetUp();
        target = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(renderer, nullptr);
        ASSERT_GT(atlas.Load(renderer, std::string(ZF_DEFAULT_ASSETS_DIR) + "/sprites", H / 1920.f), 10);
        ASSERT_TRUE(text.Init(renderer));
        scene = std::make_unique<app::SceneRenderer>(renderer, atlas, text);
    }
    void TearDown() override {
        scene.reset();
        GameTest::TearDown();
        engine::SortingLayer::Reset();
        engine::Screen::Reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (target) SDL_FreeSurface(target);
    }
    // How far a one-line label has to shrink to fit its box's width (1: not at all). Sizes are
    // in the page's units, which the window scales alike.
    float FitScale(const engine::Text& label) {
        const float width = label.rectTransform()->rect().width;
        const SDL_Point size =
            text.Measure(label.text, label.fontSize, label.fontStyle == engine::FontStyle::Bold);
        return size.x > width ? width / static_cast<float>(size.x) : 1.f;
    }
    // Shows the page and steps until its panels stopped moving.
    void Show(const std::string& page) {
        // The level start window fills its goals from the level it opens for.
        if (page == "LevelStart" && LevelStartPopup::main && LevelProfile::main)
            LevelStartPopup::main->Fill(*LevelProfile::main);
        // A switch is dropped while a panel still moves.
        for (int i = 0; i < 240 && CPanel::uiAnimation > 0; ++i) Step();
        UIAssistant::main->ShowPage(page, true, true);
        SettlePanels();
    }
    void SettlePanels() {
        for (int i = 0; i < 240 && (i < 3 || CPanel::uiAnimation > 0); ++i) Step();
    }
    // Draws the screen and fails on each text the renderer reported since the last draw.
    void DrawAndReport() {
        ASSERT_TRUE(scene->Draw(W, H));
        for (const app::TextProblem& p : text.Problems())
            ADD_FAILURE() << p.what << ": \"" << p.text << "\" " << p.detail;
        text.ClearProblems();
    }
};

TEST_F(LanguagePages, EveryPageFitsItsTextsInEachLanguage) {
    // The widest numbers the pages show: the last map level, far past its score goal, with many
    // moves, a rich inventory, a stored best score and the reward timers' longest times.
    auto level = ReadLevel(FixturePath("levels/window_board.json"));
    ASSERT_TRUE(level);
    level->level = 90;
    level->limit = 99;
    level->firstStarScore = 99999;
    level->secondStarScore = 199999;
    level->thirdStarScore = 299999;
    ASSERT_TRUE(StartLevel(level));
    // Nothing may end the level while its pages are looked at.
    SessionAssistant::main->StopAllCoroutines();
    SessionAssistant::main->score = 999999;
    UserProfile& profile = *ProfileAssistant::main->local_profile;
    profile.current_level = 90;
    profile.score[90] = 999999;
    profile["coins"] = 9999999;
    for (const char* item :
         {"spoon", "shaker", "finger", "cross", "hand", "bombs", "rainbow", "ladybird", "move", "time"})
        profile[item] = 999;
    const TickTime longest = TickTime::Now().AddSeconds(24 * 3600 - 1);
    profile.daily_raward = profile.hourly_reward = profile.week_reward = longest;
    ProfileAssistant::RefreshItemCounters();
    // A video to watch, so the offers that wait for one show too.
    AdsAssistantS::main->RewardedVideoAvailability(true);
    LocalizationAssistant* loc = LocalizationAssistant::main;
    ASSERT_NE(loc, nullptr);
    std::vector<std::string> pages;
    for (const auto& p : UIAssistant::main->pages) pages.push_back(p.name);
    ASSERT_GT(pages.size(), 20u);
    for (engine::SystemLanguage language : loc->languages) {
        const std::string name = engine::Application::LanguageName(language);
        loc->LearnLanguage(language);
        const auto known = LocalizationAssistant::Load(language);
        for (const std::string& page : pages) {
            SCOPED_TRACE(name + ", page " + page);
            Show(page);
            DrawAndReport();
        }
        // The same board as a level against the clock, with a long time left.
        LevelProfile::main->limitation = Limitation::Time;
        SessionAssistant::main->timeLeft = 999.f;
        for (const char* page : {"LevelList", "GoalTime"}) {
            SCOPED_TRACE(name + ", timed, page " + page);
            Show(page);
            DrawAndReport();
        }
        LevelProfile::main->limitation = Limitation::Moves;
        for (const auto& [key, shown] : loc->phrases)
            EXPECT_TRUE(known.count(key) || shown != key) << name << " shows the key \"" << key << "\"";
    }
}

// A button's word may shrink a little to fit, not so far that it reads as small print.
constexpr float kReadable = 0.8f;

// Every step of every tutorial, on the board and over the windows, with its buttons.
TEST_F(LanguagePages, EveryTutorialStepFitsItsTextsInEachLanguage) {
    ASSERT_TRUE(StartLevel("levels/window_board.json"));
    // The level's goal window goes over to the board by itself; the tutorial opens after it.
    for (int i = 0; i < 1200 && UIAssistant::main->CurrentPage != "Field"; ++i) Step();
    SessionAssistant::main->StopAllCoroutines();
    LocalizationAssistant* loc = LocalizationAssistant::main;
    TutorialPageTab::currentTutorial = TutorialType::MATCH_BASIC;
    Show("Tutorial");
    UIAssistant::main->SetPanelVisible("Tutorial_Outer", true);
    SettlePanels();
    int drawn = 0;
    for (engine::SystemLanguage language : loc->languages) {
        loc->LearnLanguage(language);
        text.ClearProblems();
        for (const char* name : {"Tutorial", "Tutorial_Outer"}) {
            CPanel* panel = UIAssistant::main->FindPanel(name);
            ASSERT_NE(panel, nullptr) << name;
            ASSERT_TRUE(panel->gameObject->activeInHierarchy()) << name;
            for (engine::Transform* tutorial : panel->transform()->children()) {
                const bool shown = tutorial->gameObject->activeSelf();
                tutorial->gameObject->SetActive(true);
                std::vector<engine::GameObject*> steps;
                for (engine::Transform* step : tutorial->children()) steps.push_back(step->gameObject);
                for (engine::GameObject* step : steps) step->SetActive(false);
                for (engine::GameObject* step : steps) {
                    SCOPED_TRACE(engine::Application::LanguageName(language) + ", " +
                                 tutorial->gameObject->name + " " + step->name);
                    step->SetActive(true);
                    Step();
                    DrawAndReport();
                    ++drawn;
                    for (const char* button : {"Skip/Label", "Next/Label"}) {
                        engine::Transform* label = step->transform->Find(button);
                        if (!label || !label->gameObject->activeInHierarchy()) continue;
                        const auto* t = label->gameObject->GetComponent<engine::Text>();
                        EXPECT_GE(FitScale(*t), kReadable) << button << " \"" << t->text << "\"";
                    }
                    step->SetActive(false);
                }
                tutorial->gameObject->SetActive(shown);
            }
        }
    }
    EXPECT_GT(drawn, 3 * 20) << "fewer tutorial steps than the game has";
}

// Korean is drawn with the language's font, never with boxes.
TEST_F(LanguagePages, KoreanTextIsDrawnWithTheKoreanFont) {
    LocalizationAssistant::main->LearnLanguage(engine::SystemLanguage::Korean);
    for (uint32_t cp : {0xB808u /* 레 */, 0xBCA8u /* 벨 */, 0xC124u /* 설 */}) {
        const std::string file = text.FontFor(cp, true);
        EXPECT_NE(file, "") << std::hex << cp;
        EXPECT_NE(file.find("anum"), std::string::npos) << file;
    }
}

}  // namespace
}  // namespace Korvane
#endif
