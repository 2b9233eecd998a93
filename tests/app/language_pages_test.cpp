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
#include "engine/Screen.h"
#include "engine/SortingLayer.h"
#include "profile/LevelStartPopup.h"
#include "services/LocalizationAssistant.h"
#include "session/CPanel.h"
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
    // Shows the page and steps until its panels stopped moving.
    void Show(const std::string& page) {
        // The level start window fills its goals from the level it opens for.
        if (page == "LevelStart" && LevelStartPopup::main && LevelProfile::main)
            LevelStartPopup::main->Fill(*LevelProfile::main);
        UIAssistant::main->ShowPage(page, true, true);
        for (int i = 0; i < 240 && (i < 3 || CPanel::uiAnimation > 0); ++i) Step();
    }
};

TEST_F(LanguagePages, EveryPageFitsItsTextsInEachLanguage) {
    ASSERT_TRUE(StartLevel("levels/window_board.json"));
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
            text.ClearProblems();
            Show(page);
            ASSERT_TRUE(scene->Draw(W, H));
            for (const app::TextProblem& p : text.Problems())
                ADD_FAILURE() << p.what << ": \"" << p.text << "\" " << p.detail;
        }
        for (const auto& [key, shown] : loc->phrases)
            EXPECT_TRUE(known.count(key) || shown != key) << name << " shows the key \"" << key << "\"";
    }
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
