// Text drawn with the game's fonts into a software renderer (no display needed).
#include <gtest/gtest.h>

#if ZF_HAVE_SDL
#include <SDL.h>
#include <fontconfig/fontconfig.h>

#include "app/TextRenderer.h"

namespace {

// Asks fontconfig for the installed fonts whose character set contains cp; FC_FILE is the only
// property requested, as just the count matters. The count is read before the set is destroyed.
// Tests use this to skip on machines that lack such a font.
bool SystemHasFontFor(uint32_t cp) {
    FcPattern* p = FcPatternCreate();
    FcCharSet* cs = FcCharSetCreate();
    FcCharSetAddChar(cs, cp);
    FcPatternAddCharSet(p, FC_CHARSET, cs);
    FcObjectSet* os = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* fs = FcFontList(nullptr, p, os);
    const bool any = fs && fs->nfont > 0;
    if (fs) FcFontSetDestroy(fs);
    FcObjectSetDestroy(os);
    FcCharSetDestroy(cs);
    FcPatternDestroy(p);
    return any;
}

// Draws into a surface in memory whose pixels the tests then read directly. The pointers start as
// null because TearDown runs even when SetUp fails or skips halfway. The renderer goes before the
// surface it draws into.
class TextRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        target = SDL_CreateRGBSurfaceWithFormat(0, 480, 120, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(target, nullptr);
        renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(renderer, nullptr);
        if (!text.Init(renderer)) GTEST_SKIP() << "no font on this machine";
    }
    void TearDown() override {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (target) SDL_FreeSurface(target);
    }
    // Pixels whose colour is far from the cleared black, inside x0..x1.
    int Inked(int x0, int x1) const {
        int n = 0;
        for (int y = 0; y < target->h; ++y) {
            // Rows are pitch bytes apart, which may be more than the width times four, so the step
            // is made in bytes before the cast to pixels.
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(target->pixels) +
                                                                y * target->pitch);
            // The mask drops alpha and the rest is compared as one number: grey 0x313131 counts,
            // 0x303030 does not. Column x1 itself is left out.
            for (int x = x0; x < x1; ++x) n += (row[x] & 0xFFFFFF) > 0x303030;
        }
        return n;
    }
    void Clear() {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    app::TextRenderer text;
};

TEST_F(TextRendererTest, GlyphsTheFirstFontLacksComeFromAFallbackFont) {
    if (!SystemHasFontFor(0xC810)) GTEST_SKIP() << "no Korean font installed (fonts-nanum)";
    const auto before = text.FontFiles();
    Clear();
    app::TextStyle st;
    st.sizePx = 40;
    st.hAlign = 0;
    text.Draw("점수", SDL_FRect{10, 10, 460, 100}, st);
    const auto after = text.FontFiles();
    // Stops the test if no font was added; otherwise the last entry is the new one, which must
    // differ from all the earlier files.
    ASSERT_GT(after.size(), before.size()) << "no fallback font was taken";
    for (const auto& f : before) EXPECT_NE(after.back(), f);
    EXPECT_GT(Inked(0, 240), 100);
}

TEST_F(TextRendererTest, AlignmentPlacesTheTextInsideItsBox) {
    app::TextStyle st;
    st.sizePx = 30;
    // The 480 pixel box is split into thirds: hAlign 0 puts the ink in the left one, 2 in the
    // right one and 1 in the middle one.
    const struct {
        int hAlign;
        int x0, x1;            // where the ink must be
        int emptyX0, emptyX1;  // and where it must not
    } cases[] = {{0, 0, 160, 320, 480}, {2, 320, 480, 0, 160}, {1, 160, 320, 0, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hAlign);
        // Ink from the previous alignment would otherwise show up in the area that must be empty.
        Clear();
        st.hAlign = c.hAlign;
        text.Draw("Moves", SDL_FRect{0, 0, 480, 120}, st);
        EXPECT_GT(Inked(c.x0, c.x1), 50);
        EXPECT_EQ(Inked(c.emptyX0, c.emptyX1), 0);
    }
}

TEST_F(TextRendererTest, TextWiderThanItsBoxIsShrunkIntoIt) {
    app::TextStyle st;
    st.sizePx = 60;
    Clear();
    text.Draw("A rather long label for a small box", SDL_FRect{100, 30, 200, 60}, st);
    EXPECT_GT(Inked(100, 300), 100);
    // Columns 99 and 300 are not examined, which leaves one pixel on each side for soft glyph
    // edges.
    EXPECT_EQ(Inked(0, 99) + Inked(301, 480), 0);
}

TEST_F(TextRendererTest, WrappedTextBreaksIntoLinesThatFit) {
    // Makes sure that the text on one line is wider than the 100 pixel box below, so that wrapping
    // is really needed.
    const SDL_Point one = text.Measure("word word word word", 20, true);
    EXPECT_GT(one.x, 100);
    app::TextStyle st;
    st.sizePx = 20;
    st.wrap = true;
    Clear();
    // Narrow box: wrapped lines stay inside it instead of being shrunk to a thin line.
    text.Draw("word word word word", SDL_FRect{0, 0, 100, 120}, st);
    EXPECT_GT(Inked(0, 100), 100);
    EXPECT_EQ(Inked(101, 480), 0);
}

}  // namespace
#endif
