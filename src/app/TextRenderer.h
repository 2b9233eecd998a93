#pragma once
// Text with SDL2_ttf. Fonts come from fontconfig; a glyph the first font lacks (Korean, say) is
// drawn with the language's fallback font (engine::Text::FallbackFonts), else with one that
// fontconfig names for that character. Rendered texts are kept as textures while they are drawn
// and dropped a little after they stop being drawn.
//
// A text wider or taller than its box is shrunk to fit; one that would have to shrink below
// kMinFitScale, or that holds a character no font has, is reported (logged once, and listed in
// Problems() for the checks).
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace app {

struct TextProblem {
    std::string text;
    std::string what;  // "overflow" or "missing glyph"
    std::string detail;
};

struct TextStyle {
    int sizePx = 32;
    bool bold = true;
    SDL_Color color{255, 255, 255, 255};
    int outlinePx = 0;
    SDL_Color outlineColor{40, 20, 70, 255};
    int hAlign = 1;  // 0 left, 1 centre, 2 right
    int vAlign = 1;  // 0 top, 1 middle, 2 bottom
    bool wrap = false;
};

class TextRenderer {
  public:
    TextRenderer() = default;
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Finds the fonts; false (and logged) when no font at all can be opened.
    bool Init(SDL_Renderer* renderer);

    // Draws text inside box (pixels, origin top-left), rotated by angle degrees about its centre.
    void Draw(std::string_view text, const SDL_FRect& box, const TextStyle& style, float angle = 0.f);
    // The pixels Draw with the same arguments can touch (empty when it draws nothing); reports the
    // text's problems as Draw does.
    SDL_Rect Bounds(std::string_view text, const SDL_FRect& box, const TextStyle& style, float angle = 0.f);
    // Changes whenever the fonts that draw a text may have changed (the language's fallbacks).
    int FontsVersion() {
        UseFallbacks();
        return fallbackVersion;
    }
    // Size in pixels the text takes on one line.
    SDL_Point Measure(std::string_view text, int sizePx, bool bold);

    // Drops textures not drawn for a while. Call once per displayed frame.
    void EndFrame();

    // The font files in use, for the log and tests: primary regular, primary bold, then fallbacks.
    std::vector<std::string> FontFiles() const;

    // Below this a shrunk text no longer reads as its page meant it: it has left its box.
    static constexpr float kMinFitScale = 0.6f;
    // Texts drawn since the last ClearProblems that left their box or lack glyphs (each once).
    const std::vector<TextProblem>& Problems() const { return problems; }
    void ClearProblems();
    // The font file that draws this character (empty when none has it).
    std::string FontFor(uint32_t codepoint, bool bold);

  private:
    struct Face {
        std::string file;
        int index = 0;
        bool bold = false;
    };
    struct Block {
        SDL_Texture* fill = nullptr;
        SDL_Texture* outline = nullptr;
        int w = 0, h = 0;
        long lastUsed = 0;
    };
    using FontKey = std::tuple<int, int, int>;  // face, size, outline

    TTF_Font* Font(int face, int sizePx, int outline);
    int FaceFor(uint32_t codepoint, bool bold);
    int AddFace(const std::string& file, int index, bool bold);
    // One line of white glyphs (or their outline when outline > 0), fallback fonts mixed in.
    SDL_Surface* RenderLine(const std::u32string& line, int sizePx, bool bold, int outline);
    int LineWidth(const std::u32string& line, int sizePx, bool bold);
    std::vector<std::u32string> Layout(std::string_view text, int sizePx, bool bold, int wrapWidth);
    const Block* Get(std::string_view text, const TextStyle& style, int wrapWidth);
    // The block of the text and where Draw puts it (null when nothing is drawn).
    const Block* Place(std::string_view text, const SDL_FRect& box, const TextStyle& style, SDL_FRect& dst,
                       SDL_FPoint& centre);
    void UseFallbacks();
    void Report(std::string_view text, const char* what, std::string detail);

    SDL_Renderer* renderer = nullptr;
    std::vector<Face> faces;
    int primary[2] = {-1, -1};  // regular, bold
    std::map<FontKey, TTF_Font*> fonts;
    std::unordered_map<uint64_t, int> faceForCodepoint;  // (codepoint, bold) -> face, -1 none
    std::unordered_map<std::string, Block> blocks;
    long frame = 0;
    std::vector<int> preferred[2];  // the language's fallback faces: regular, bold
    int fallbackVersion = -1;
    std::unordered_map<uint32_t, bool> missing;  // codepoints no font has
    std::vector<TextProblem> problems;
    std::set<std::pair<std::string, std::string>> reported;
};

}  // namespace app
