// The text renderer's report of texts that leave their box or lack glyphs, and the language's
// fallback font taking precedence over whatever the system would pick.
#include <gtest/gtest.h>

#if ZF_HAVE_SDL
#include <SDL.h>

#include "app/TextRenderer.h"
#include "engine/Text.h"

namespace {

class TextProblems : public ::testing::Test {
  protected:
    void SetUp() override {
        target = SDL_CreateRGBSurfaceWithFormat(0, 480, 120, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(renderer, nullptr);
        if (!text.Init(renderer)) GTEST_SKIP() << "no font on this machine";
    }
    void TearDown() override {
        engine::Text::SetFallbackFonts({});
        if (renderer) SDL_DestroyRenderer(renderer);
        if (target) SDL_FreeSurface(target);
    }
    std::vector<std::string> Kinds() const {
        std::vector<std::string> out;
        for (const auto& p : text.Problems()) out.push_back(p.what);
        return out;
    }
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    app::TextRenderer text;
};

TEST_F(TextProblems, ATextThatMustShrinkFarOrWrapsPastItsBoxIsReportedOnce) {
    struct Case {
        const char* text;
        SDL_FRect box;
        bool wrap;
        bool reported;
    };
    const Case cases[] = {
        {"Play", {0, 0, 200, 60}, false, false},
        // A little too wide: shrinking it a little is what the box allows.
        {"Wochengeschenke", {0, 0, 260, 40}, false, false},
        {"Wochengeschenke", {0, 0, 90, 40}, false, true},
        // Wrapping makes it fit a narrow, tall box, but not a narrow, low one.
        {"Erreiche die Ziele in zwanzig Zügen", {0, 0, 200, 140}, true, false},
        {"Erreiche die Ziele in zwanzig Zügen", {0, 0, 200, 30}, true, true},
    };
    app::TextStyle st;
    st.sizePx = 32;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + std::string(c.wrap ? " wrapped" : "") + " in " + std::to_string(int(c.box.w)));
        text.ClearProblems();
        st.wrap = c.wrap;
        text.Draw(c.text, c.box, st);
        text.Draw(c.text, c.box, st);
        EXPECT_EQ(Kinds(), c.reported ? std::vector<std::string>{"overflow"} : std::vector<std::string>{});
    }
}

TEST_F(TextProblems, ACharacterNoFontHasIsReported) {
    app::TextStyle st;
    // A private-use character: no installed font draws it.
    text.Draw("Level \xEE\x80\x80", {0, 0, 400, 60}, st);
    ASSERT_EQ(Kinds(), std::vector<std::string>{"missing glyph"});
    EXPECT_NE(text.Problems()[0].detail.find("U+E000"), std::string::npos) << text.Problems()[0].detail;
}

TEST_F(TextProblems, TheLanguagesFallbackFontDrawsItsCharacters) {
    const std::string before = text.FontFor(0xB808, false);
    if (before.empty()) GTEST_SKIP() << "no Korean font installed (fonts-nanum)";
    engine::Text::SetFallbackFonts({"NanumSquare"});
    const std::string chosen = text.FontFor(0xB808, false);
    if (chosen.find("NanumSquare") == std::string::npos) GTEST_SKIP() << "NanumSquare is not installed";
    EXPECT_NE(chosen, before);
    engine::Text::SetFallbackFonts({"NanumGothic"});
    EXPECT_NE(text.FontFor(0xB808, true).find("NanumGothicBold"), std::string::npos);
}

}  // namespace
#endif
