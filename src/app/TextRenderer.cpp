/*
 * Turns strings into cached textures and draws them aligned, shrunk to fit and rotated in a box.
 * Draw and Bounds both go through Place, which brings the fallback faces up to date, takes a block
 * of textures from Get and works out its rectangle; Get builds a missing block from Layout and
 * RenderLine. Measuring and rendering split a line into runs by the face that FaceFor picks for
 * each character. Faces are passed around as indexes into one list that only grows. Init has to
 * come first, because without a primary face there is nothing to draw, and EndFrame moves the
 * frame counter by which unused blocks are dropped.
 */
#include "app/TextRenderer.h"

#include <fmt/format.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Text.h"

namespace app {

namespace {

// Decodes leniently: a bad sequence gives one U+FFFD and the scan moves on by a single byte, so
// the text after it is kept. The bytes C3 28 become U+FFFD and then "(", because 28 is no
// continuation byte and is read again on its own.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // Catches a sequence cut off by the end of the text as well as an invalid lead byte, so
        // the loop below never reads past s.
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The shift leaves just the payload bits of the lead byte: 1F for two bytes, 0F for three,
        // 07 for four. C3 A9 gives 3, then 3 << 6 | 29 = E9.
        uint32_t cp = len == 1 ? c : c & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        i += ok ? len : 1;
    }
    return out;
}

// SDL_ttf takes UTF-8, while runs are cut between code points, so each run is encoded again here.
// U+20AC becomes E2 82 AC.
std::string EncodeUtf8(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) {
        const uint32_t cp = static_cast<uint32_t>(c);
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// The font file fontconfig picks for a pattern, optionally one that covers codepoint.
bool MatchFont(const char* pattern, uint32_t codepoint, std::string& file, int& index) {
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!p) return false;
    if (codepoint) {
        // The pattern keeps its own reference to the set, so ours can be released at once.
        FcCharSet* cs = FcCharSetCreate();
        FcCharSetAddChar(cs, codepoint);
        FcPatternAddCharSet(p, FC_CHARSET, cs);
        FcCharSetDestroy(cs);
    }
    // Both substitutions have to run before FcFontMatch, which expects a pattern already completed
    // by the configuration and the defaults.
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result = FcResultNoMatch;
    FcPattern* m = FcFontMatch(nullptr, p, &result);
    FcPatternDestroy(p);
    if (!m) return false;
    bool ok = false;
    FcChar8* f = nullptr;
    if (FcPatternGetString(m, FC_FILE, 0, &f) == FcResultMatch && f) {
        // f points into the match m, so the name is copied before m is destroyed.
        file = reinterpret_cast<const char*>(f);
        index = 0;
        FcPatternGetInteger(m, FC_INDEX, 0, &index);
        ok = true;
        // Fontconfig returns its closest font even when that lacks the character, so coverage is
        // checked on the result. file and index are already set by then; callers must go by the
        // return value.
        if (codepoint) {
            FcCharSet* cs = nullptr;
            ok = FcPatternGetCharSet(m, FC_CHARSET, 0, &cs) == FcResultMatch && cs &&
                 FcCharSetHasChar(cs, codepoint);
        }
    }
    FcPatternDestroy(m);
    return ok;
}

// Scripts from U+2E80 on, such as Chinese and Japanese, are written without spaces, so a line may
// end after any of their characters. Korean syllables fall in this range too.
bool BreakableAfter(char32_t c) { return c == U' ' || c >= 0x2E80; }

}  // namespace

// The renderer must still exist here, since SDL frees a renderer's textures along with it. Fonts
// are closed before TTF_Quit, and the map may hold null for a font that did not open.
TextRenderer::~TextRenderer() {
    for (auto& [_, b] : blocks) {
        if (b.fill) SDL_DestroyTexture(b.fill);
        if (b.outline) SDL_DestroyTexture(b.outline);
    }
    for (auto& [_, f] : fonts)
        if (f) TTF_CloseFont(f);
    if (TTF_WasInit()) TTF_Quit();
    FcFini();
}

// Faces are never removed, so an index stays valid in primary, preferred, faceForCodepoint and the
// font keys. A file already listed keeps its first entry: when regular and bold resolve to the
// same file and index, they share one face and its first bold flag.
int TextRenderer::AddFace(const std::string& file, int index, bool bold) {
    for (size_t i = 0; i < faces.size(); ++i)
        if (faces[i].file == file && faces[i].index == index) return static_cast<int>(i);
    faces.push_back({file, index, bold});
    return static_cast<int>(faces.size()) - 1;
}

bool TextRenderer::Init(SDL_Renderer* r) {
    renderer = r;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        engine::Log::Error("text: the font library did not start: {}", TTF_GetError());
        return false;
    }
    if (!FcInit()) engine::Log::Warning("text: fontconfig did not start; falling back to known font paths");
    const char* patterns[2] = {"sans-serif", "sans-serif:bold"};
    for (int b = 0; b < 2; ++b) {
        std::string file;
        int index = 0;
        if (MatchFont(patterns[b], 0, file, index)) {
            primary[b] = AddFace(file, index, b == 1);
        } else {
            const char* known = b ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                                  : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
            primary[b] = AddFace(known, 0, b == 1);
        }
        // Opening the face at a small size is the test of whether it is usable.
        if (!Font(primary[b], 16, 0)) {
            engine::Log::Warning("text: cannot open {}", faces[primary[b]].file);
            primary[b] = -1;
        }
    }
    // Each weight stands in for the other. After these two lines either both are set or both are
    // -1, which is why the other methods test primary[0] alone.
    if (primary[0] < 0) primary[0] = primary[1];
    if (primary[1] < 0) primary[1] = primary[0];
    if (primary[0] < 0) {
        engine::Log::Error("text: no usable font found; texts will not be drawn");
        return false;
    }
    engine::Log::Info("text: fonts {} and {}", faces[primary[0]].file, faces[primary[1]].file);
    return true;
}

std::vector<std::string> TextRenderer::FontFiles() const {
    std::vector<std::string> out;
    for (const auto& f : faces) out.push_back(f.file);
    return out;
}

// Hinting and outline are settings of the open font, so each combination of face, size and outline
// has a handle of its own. The map owns the handles.
TTF_Font* TextRenderer::Font(int face, int sizePx, int outline) {
    if (face < 0) return nullptr;
    const FontKey key{face, sizePx, outline};
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFontIndex(faces[face].file.c_str(), sizePx, faces[face].index);
    if (f) {
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        if (outline > 0) TTF_SetFontOutline(f, outline);
    }
    // A failure is stored as null too, so a font that does not open is not tried again on every
    // call.
    fonts[key] = f;
    return f;
}

// Returns a face to draw with even when no font has the character: the primary one then, with the
// code point noted in missing for Place to report. ASCII and U+FFFD go straight to the primary
// face without a lookup.
int TextRenderer::FaceFor(uint32_t cp, bool bold) {
    const int first = primary[bold ? 1 : 0];
    if (cp < 0x80 || cp == 0xFFFD) return first;
    // The low bit holds the weight: bold U+AC00 has the key 0x15801, regular 0x15800.
    const uint64_t key = (static_cast<uint64_t>(cp) << 1) | (bold ? 1 : 0);
    if (auto it = faceForCodepoint.find(key); it != faceForCodepoint.end()) return it->second;
    int found = -1;
    // The language's font first, then the fonts already open, in order, then whatever fontconfig
    // suggests for the character.
    std::vector<int> order{first};
    for (int i : preferred[bold ? 1 : 0])
        if (i != first) order.push_back(i);
    for (int i = 0; i < static_cast<int>(faces.size()); ++i)
        if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
    for (int i : order) {
        TTF_Font* f = Font(i, 16, 0);
        if (f && TTF_GlyphIsProvided32(f, cp)) {
            found = i;
            break;
        }
    }
    // Fontconfig is asked last. Its answer is added to the faces, so later characters can find it
    // in the loop above, and it counts only if SDL_ttf finds the glyph in it as well.
    if (found < 0) {
        std::string file;
        int index = 0;
        if (MatchFont(bold ? "sans-serif:bold" : "sans-serif", cp, file, index)) {
            const int face = AddFace(file, index, bold);
            TTF_Font* f = Font(face, 16, 0);
            if (f && TTF_GlyphIsProvided32(f, cp)) {
                found = face;
                engine::Log::Debug("text: fallback font {} for U+{:04X}", file, cp);
            }
        }
    }
    if (found < 0) missing[cp] = true;
    // The primary face is stored for a character nobody has, so the full search runs once per
    // character and weight until UseFallbacks clears the map.
    faceForCodepoint[key] = found < 0 ? first : found;
    return faceForCodepoint[key];
}

// Sums the widths of runs that share a face. RenderLine cuts its runs the same way, so wrapping
// decisions agree with what is drawn. Outlines are not counted.
int TextRenderer::LineWidth(const std::u32string& line, int sizePx, bool bold) {
    int w = 0;
    size_t i = 0;
    while (i < line.size()) {
        const int face = FaceFor(line[i], bold);
        size_t j = i + 1;
        while (j < line.size() && FaceFor(line[j], bold) == face) ++j;
        int rw = 0, rh = 0;
        if (TTF_Font* f = Font(face, sizePx, 0))
            TTF_SizeUTF8(f, EncodeUtf8(std::u32string_view(line).substr(i, j - i)).c_str(), &rw, &rh);
        w += rw;
        i = j;
    }
    return w;
}

// The height is the primary font's, whatever faces the characters use, or sizePx if that font does
// not open at this size.
SDL_Point TextRenderer::Measure(std::string_view text, int sizePx, bool bold) {
    if (primary[0] < 0) return {0, 0};
    TTF_Font* f = Font(primary[bold ? 1 : 0], sizePx, 0);
    return {LineWidth(DecodeUtf8(text), sizePx, bold), f ? TTF_FontHeight(f) : sizePx};
}

// Breaks at newlines first, then wraps each paragraph; a wrapWidth of 0 or less turns wrapping
// off. An empty paragraph gives an empty line, so blank lines keep their place and the result has
// at least one line, which Get relies on.
std::vector<std::u32string> TextRenderer::Layout(std::string_view text, int sizePx, bool bold,
                                                 int wrapWidth) {
    std::vector<std::u32string> lines;
    const std::u32string all = DecodeUtf8(text);
    std::u32string para;
    auto flushPara = [&]() {
        if (wrapWidth <= 0 || LineWidth(para, sizePx, bold) <= wrapWidth) {
            lines.push_back(para);
            return;
        }
        // Greedy: the longest prefix ending at a break opportunity that fits.
        size_t start = 0;
        // With 10 px per character and a wrapWidth of 55, "ab cde fg" gives "ab", "cde" and "fg":
        // "ab " takes 30 but "ab cde " takes 70, and "cde fg" takes 60.
        while (start < para.size()) {
            size_t best = std::u32string::npos;
            for (size_t k = start; k < para.size(); ++k) {
                // The end of the paragraph counts as a break as well, otherwise the last word
                // would never be tried.
                if (!BreakableAfter(para[k]) && k + 1 != para.size()) continue;
                if (LineWidth(para.substr(start, k + 1 - start), sizePx, bold) <= wrapWidth)
                    best = k + 1;
                else
                    break;
            }
            if (best == std::u32string::npos) {
                // No break fits: cut the word where it overflows (at least one character).
                size_t k = start + 1;
                // The first character is taken without measuring, so start moves on even when
                // wrapWidth is narrower than one glyph.
                while (k < para.size() &&
                       LineWidth(para.substr(start, k + 1 - start), sizePx, bold) <= wrapWidth)
                    ++k;
                best = k;
            }
            // Spaces around a wrap are dropped from both sides, so they neither shift an aligned
            // line nor open the next one.
            std::u32string line = para.substr(start, best - start);
            while (!line.empty() && line.back() == U' ') line.pop_back();
            lines.push_back(line);
            start = best;
            while (start < para.size() && para[start] == U' ') ++start;
        }
    };
    for (char32_t c : all) {
        if (c == U'\n') {
            flushPara();
            para.clear();
        } else if (c != U'\r') {
            para.push_back(c);
        }
    }
    // The last paragraph has no newline to end it. A text that ends in one gets an empty last line
    // here.
    flushPara();
    return lines;
}

// The caller owns the returned surface, which is null if the canvas cannot be made. Glyphs are
// white so that Draw can tint the finished texture to any colour.
SDL_Surface* TextRenderer::RenderLine(const std::u32string& line, int sizePx, bool bold, int outline) {
    struct Run {
        SDL_Surface* s;
        int x, ascent, advance;
    };
    std::vector<Run> runs;
    int width = 0, ascent = 0, descent = 0;
    TTF_Font* base = Font(primary[bold ? 1 : 0], sizePx, 0);
    // Starting from the primary font's metrics gives an empty line, or one made only of fallback
    // glyphs, at least the usual height. SDL_ttf reports the descent as a negative number, hence
    // the sign.
    if (base) {
        ascent = TTF_FontAscent(base);
        descent = -TTF_FontDescent(base);
    }
    size_t i = 0;
    const SDL_Color white{255, 255, 255, 255};
    while (i < line.size()) {
        const int face = FaceFor(line[i], bold);
        size_t j = i + 1;
        while (j < line.size() && FaceFor(line[j], bold) == face) ++j;
        const std::string utf8 = EncodeUtf8(std::u32string_view(line).substr(i, j - i));
        TTF_Font* plain = Font(face, sizePx, 0);
        TTF_Font* f = outline > 0 ? Font(face, sizePx, outline) : plain;
        // Positions and metrics come from the plain font even for the outline, so that fill and
        // outline runs start at the same x and sit on the same baseline.
        if (plain && f) {
            int adv = 0, h = 0;
            TTF_SizeUTF8(plain, utf8.c_str(), &adv, &h);
            SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), white);
            const int a = TTF_FontAscent(plain);
            ascent = std::max(ascent, a);
            descent = std::max(descent, -TTF_FontDescent(plain));
            runs.push_back({s, width, a, adv});
            width += adv;
        }
        i = j;
    }
    const int height = std::max(1, ascent + descent);
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width + 2 * outline),
                                                         height + 2 * outline, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) return nullptr;
    // Transparent white rather than transparent black: half-covered edges then stay white and do
    // not darken when the texture is scaled.
    SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 255, 255, 255, 0));
    // Runs are lowered to a common baseline: with a line ascent of 36, a run whose font has an
    // ascent of 30 starts 6 pixels down.
    for (const Run& r : runs) {
        if (!r.s) continue;
        // Outlined glyphs come out 2 * outline larger; the caller pads plain lines by outline to match.
        SDL_Rect at{r.x, ascent - r.ascent, r.s->w, r.s->h};
        SDL_SetSurfaceBlendMode(r.s, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(r.s, nullptr, canvas, &at);
        SDL_FreeSurface(r.s);
    }
    return canvas;
}

// The pointer leads into blocks and holds until EndFrame or UseFallbacks drops the entry; adding
// other blocks does not move it.
const TextRenderer::Block* TextRenderer::Get(std::string_view text, const TextStyle& st, int wrapWidth) {
    if (primary[0] < 0 || text.empty()) return nullptr;
    const int size = std::clamp(st.sizePx, 4, 400);
    const int outline = std::clamp(st.outlinePx, 0, 32);
    // The key holds what changes the pixels. Colours and vAlign are left out because they are
    // applied at drawing time, so texts differing only in those share a block. The text comes
    // last, so a "|" in it cannot be mistaken for a separator: "32|b|2|0|1|Play".
    std::string key = std::to_string(size) + '|' + (st.bold ? 'b' : 'r') + '|' + std::to_string(outline) +
                      '|' + std::to_string(wrapWidth) + '|' + std::to_string(st.hAlign) + '|';
    key.append(text);
    if (auto it = blocks.find(key); it != blocks.end()) {
        it->second.lastUsed = frame;
        return &it->second;
    }
    const auto lines = Layout(text, size, st.bold, wrapWidth);
    TTF_Font* base = Font(primary[st.bold ? 1 : 0], size, 0);
    // Lines are spaced by the primary font alone, so a fallback glyph does not push the next line
    // down.
    const int skip = base ? TTF_FontLineSkip(base) : size;
    Block b;
    b.lastUsed = frame;
    // Both passes must give canvases of equal size, since Draw copies them to the same rectangle.
    // A 100x40 line with an outline of 3 gives 106x46 twice: the fill is placed at 3,3 and the
    // outline at 0,0.
    for (int pass = 0; pass < (outline > 0 ? 2 : 1); ++pass) {
        const int o = outline;
        std::vector<SDL_Surface*> rendered;
        int w = 1;
        for (const auto& l : lines) {
            // Pass 0 draws the fill (padded for the outline), pass 1 the outline itself.
            SDL_Surface* s = pass == 0 ? RenderLine(l, size, st.bold, 0) : RenderLine(l, size, st.bold, o);
            rendered.push_back(s);
            if (s) w = std::max(w, s->w + (pass == 0 ? 2 * o : 0));
        }
        // Every line but the last counts as one skip and the last by its real height: three lines
        // with a skip of 38 and a height of 36 take 2 * 38 + 36 = 112.
        const int h = skip * static_cast<int>(lines.size() - 1) +
                      (rendered.back() ? rendered.back()->h : size) + (pass == 0 ? 2 * o : 0);
        SDL_Surface* canvas =
            SDL_CreateRGBSurfaceWithFormat(0, w, std::max(1, h), 32, SDL_PIXELFORMAT_ARGB8888);
        if (canvas) SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 255, 255, 255, 0));
        for (size_t i = 0; i < rendered.size(); ++i) {
            SDL_Surface* s = rendered[i];
            if (!s) continue;
            if (canvas) {
                const int pad = pass == 0 ? o : 0;
                const int lineW = s->w + 2 * pad;
                const int x = st.hAlign == 0 ? 0 : st.hAlign == 2 ? w - lineW : (w - lineW) / 2;
                SDL_Rect at{x + pad, static_cast<int>(i) * skip + pad, s->w, s->h};
                SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
                SDL_BlitSurface(s, nullptr, canvas, &at);
            }
            // Freed even when there is no canvas to copy to.
            SDL_FreeSurface(s);
        }
        if (!canvas) continue;
        SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, canvas);
        if (tex) {
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        }
        if (pass == 0) {
            b.fill = tex;
            b.w = canvas->w;
            b.h = canvas->h;
        } else {
            b.outline = tex;
        }
        SDL_FreeSurface(canvas);
    }
    auto [it, _] = blocks.emplace(std::move(key), b);
    return &it->second;
}

// Cheap while the version is unchanged, so it can run before each text. On a change it drops every
// block, so it must come before Get and never while a Block pointer is held.
void TextRenderer::UseFallbacks() {
    if (fallbackVersion == engine::Text::FallbackFontsVersion()) return;
    fallbackVersion = engine::Text::FallbackFontsVersion();
    for (int b = 0; b < 2; ++b) {
        preferred[b].clear();
        for (const std::string& family : engine::Text::FallbackFonts()) {
            std::string file;
            int index = 0;
            // The first AddFace lists the face and Font proves that it opens; the second call just
            // finds the same index again.
            const std::string pattern = b ? family + ":bold" : family;
            if (MatchFont(pattern.c_str(), 0, file, index) && Font(AddFace(file, index, b == 1), 16, 0))
                preferred[b].push_back(AddFace(file, index, b == 1));
            else if (b == 0)
                engine::Log::Warning("text: no font {} on this system; the system picks fallbacks", family);
        }
    }
    // Earlier choices, including "no font has it", depended on the old preferred faces.
    faceForCodepoint.clear();
    missing.clear();
    // Such an old mark makes the EndFrame below drop every block at once; taking the frame back
    // afterwards keeps this from counting as a displayed frame.
    for (auto& [_, b] : blocks) b.lastUsed = -1000;  // drawn again with the new fonts
    EndFrame();
    --frame;
}

std::string TextRenderer::FontFor(uint32_t cp, bool bold) {
    UseFallbacks();
    if (primary[0] < 0) return {};
    const int face = FaceFor(cp, bold);
    TTF_Font* f = Font(face, 16, 0);
    // FaceFor gives the primary face for a character nobody has, so the glyph is checked once
    // more.
    return f && TTF_GlyphIsProvided32(f, cp) ? faces[face].file : std::string();
}

// Both go together: with reported kept, a text that still has its problem would not be listed
// again.
void TextRenderer::ClearProblems() {
    problems.clear();
    reported.clear();
}

void TextRenderer::Report(std::string_view text, const char* what, std::string detail) {
    // The pair of text and kind is the key, so a text can be listed once for overflow and once for
    // missing glyphs. The detail kept is that of the first report.
    if (!reported.emplace(std::string(text), what).second) return;
    engine::Log::Warning("text: \"{}\": {} ({})", text, what, detail);
    problems.push_back({std::string(text), what, std::move(detail)});
}

const TextRenderer::Block* TextRenderer::Place(std::string_view text, const SDL_FRect& box,
                                               const TextStyle& st, SDL_FRect& dst, SDL_FPoint& centre) {
    UseFallbacks();
    // At least 1, because 0 would mean no wrapping to Layout.
    const int wrapWidth = st.wrap ? std::max(1, static_cast<int>(box.w)) : 0;
    const Block* b = Get(text, st, wrapWidth);
    if (!b || !b->fill) return nullptr;
    // FaceFor filled missing while the block was built, and the entries outlive that call, so a
    // text served from the cache can be reported too.
    if (!missing.empty()) {
        std::string absent;
        for (char32_t c : DecodeUtf8(text))
            if (missing.count(static_cast<uint32_t>(c)))
                absent += fmt::format(" U+{:04X}", static_cast<uint32_t>(c));
        if (!absent.empty()) Report(text, "missing glyph", "no font has" + absent);
    }
    // Text wider or taller than its box is shrunk to fit rather than spilling over the layout.
    float scale = 1.f;
    // One factor serves both directions, so the letters keep their proportions. A side of the box
    // that is 0 or less sets no limit.
    if (box.w > 0 && b->w > box.w) scale = box.w / b->w;
    // The height may exceed the box by a quarter. A 400x100 block in a 200x30 box gets 0.5 from
    // the width; 50 is still over 37.5, so the scale drops to 0.375, below kMinFitScale, and is
    // reported.
    if (box.h > 0 && b->h * scale > box.h * 1.25f) scale = box.h * 1.25f / b->h;
    if (box.w > 0 && box.h > 0 && scale < kMinFitScale)
        Report(text, "overflow",
               fmt::format("{}x{} px in a {}x{} box", b->w, b->h, static_cast<int>(box.w),
                           static_cast<int>(box.h)));
    const float w = b->w * scale, h = b->h * scale;
    const float x = st.hAlign == 0 ? box.x : st.hAlign == 2 ? box.x + box.w - w : box.x + (box.w - w) / 2;
    const float y = st.vAlign == 0 ? box.y : st.vAlign == 2 ? box.y + box.h - h : box.y + (box.h - h) / 2;
    dst = {x, y, w, h};
    // SDL wants the pivot relative to the top-left of dst, while the text turns about the middle
    // of the box. It can lie outside the block: 80 pixels of left-aligned text in a box 200 wide
    // turn about x = 100.
    centre = {box.x + box.w / 2 - x, box.y + box.h / 2 - y};
    return b;
}

void TextRenderer::Draw(std::string_view text, const SDL_FRect& box, const TextStyle& st, float angle) {
    SDL_FRect dst;
    SDL_FPoint centre;
    const Block* b = Place(text, box, st, dst, centre);
    if (!b) return;
    // The outline goes first so that the fill covers its inner part. The tint is set on every draw
    // because texts of other colours may share these textures.
    if (b->outline) {
        SDL_SetTextureColorMod(b->outline, st.outlineColor.r, st.outlineColor.g, st.outlineColor.b);
        // The outline fades along with the text: 200 with a text alpha of 128 becomes 100.
        SDL_SetTextureAlphaMod(b->outline, static_cast<Uint8>(st.outlineColor.a * st.color.a / 255));
        // SDL turns clockwise for positive angles, so the negated angle makes a positive one turn
        // counterclockwise.
        SDL_RenderCopyExF(renderer, b->outline, nullptr, &dst, -angle, &centre, SDL_FLIP_NONE);
    }
    SDL_SetTextureColorMod(b->fill, st.color.r, st.color.g, st.color.b);
    SDL_SetTextureAlphaMod(b->fill, st.color.a);
    SDL_RenderCopyExF(renderer, b->fill, nullptr, &dst, -angle, &centre, SDL_FLIP_NONE);
}

// Goes through Place like Draw, so it may build the block's textures as well.
SDL_Rect TextRenderer::Bounds(std::string_view text, const SDL_FRect& box, const TextStyle& st, float angle) {
    SDL_FRect dst;
    SDL_FPoint centre;
    if (!Place(text, box, st, dst, centre)) return {0, 0, 0, 0};
    // The block turned about the box's middle: its corners' extent, with room for the rotation's
    // rounding and filtering.
    const float a = -angle * 3.14159265f / 180.f, ca = std::abs(std::cos(a)), sa = std::abs(std::sin(a));
    // px, py is the pivot on screen, and mx, my leads from it to the middle of the unturned block.
    // Turning that vector gives the middle of the drawn block.
    const float px = dst.x + centre.x, py = dst.y + centre.y;
    const float mx = dst.x + dst.w / 2 - px, my = dst.y + dst.h / 2 - py;
    const float cx = px + mx * std::cos(a) - my * std::sin(a), cy = py + mx * std::sin(a) + my * std::cos(a);
    // Half the extent of the turned rectangle plus 4 pixels on each side: a 100x40 block at 90
    // degrees gets 24 by 54.
    const float hw = (dst.w * ca + dst.h * sa) / 2 + 4.f, hh = (dst.w * sa + dst.h * ca) / 2 + 4.f;
    // Rounded outwards, so that no partly covered pixel falls outside.
    const int x0 = static_cast<int>(std::floor(cx - hw)), y0 = static_cast<int>(std::floor(cy - hh));
    const int x1 = static_cast<int>(std::ceil(cx + hw)), y1 = static_cast<int>(std::ceil(cy + hh));
    return {x0, y0, x1 - x0, y1 - y0};
}

// A block last used in frame 10 is kept through frame 130 and dropped at 131. Its textures are
// destroyed before the entry goes, as Block does not free them itself.
void TextRenderer::EndFrame() {
    ++frame;
    for (auto it = blocks.begin(); it != blocks.end();) {
        if (frame - it->second.lastUsed > 120) {
            if (it->second.fill) SDL_DestroyTexture(it->second.fill);
            if (it->second.outline) SDL_DestroyTexture(it->second.outline);
            it = blocks.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace app
