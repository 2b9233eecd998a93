/*
 * Draws one frame of the scene with SDL: sprites, lines, particles, trails and texts seen by the
 * cameras, then the overlay user interface. Shapes collect in a batch of triangles sharing a
 * texture, which must be flushed before a direct draw or a change of clip, target or blend mode.
 * On the software renderer the layers beneath the pieces and the whole last frame are kept as
 * pictures. The same drawing code then runs several times: noting hashes what would be drawn,
 * recording splits that into calls with boxes, and replaying draws the calls that reach changed
 * areas. Recording and replaying must therefore pass through the same calls in the same order.
 */
#include "app/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/BaseMeshEffect.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Image.h"
#include "engine/LineRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/RectMask2D.h"
#include "engine/RectTransform.h"
#include "engine/Renderer.h"
#include "engine/SortingLayer.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/TextMesh.h"
#include "engine/Time.h"
#include "engine/TrailRenderer.h"

namespace app {

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kPpu = SpriteAtlas::kPixelsPerUnit;
constexpr char kDefaultParticle[] = "particle_dot";

SDL_FPoint Lerp(SDL_FPoint a, SDL_FPoint b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Point at fractions (fx across, fy up) of the parallelogram bl, tl, tr, br.
SDL_FPoint At(const SDL_FPoint c[4], float fx, float fy) {
    // The top-right corner is not read, since the other three fix a parallelogram. With bl
    // (0,100), tl (0,0) and br (200,100), the fractions 0.5 and 0.25 give (100,75): up on the
    // shape is towards smaller y on screen.
    return {c[0].x + (c[3].x - c[0].x) * fx + (c[1].x - c[0].x) * fy,
            c[0].y + (c[3].y - c[0].y) * fx + (c[1].y - c[0].y) * fy};
}

float Length(SDL_FPoint a, SDL_FPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The pixels a call drawing within x0..x1, y0..y1 can touch, with room for rounding and filtering.
SDL_Rect Around(float x0, float y0, float x1, float y1) {
    // Written as a negation so that NaN bounds are refused as well as inverted ones.
    if (!(x0 <= x1 && y0 <= y1)) return {0, 0, 0, 0};
    constexpr float kRoom = 3.f;
    // The limits of a million keep the casts to int in range for points far off screen. Bounds
    // from 10.2 to 20.7 give a left edge of 7 and a right edge of 24, so a width of 17.
    const float l = std::floor(std::max(-1e6f, x0) - kRoom), t = std::floor(std::max(-1e6f, y0) - kRoom);
    const float r = std::ceil(std::min(1e6f, x1) + kRoom), b = std::ceil(std::min(1e6f, y1) + kRoom);
    return {static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l), static_cast<int>(b - t)};
}

struct Span {
    float f0, f1, t0, t1;  // fractions across the shape, texture coordinates
};

// Spans of a nine-slice along one axis: size and borders in the same units; the picture's
// length in its own units maps borders to texture coordinates.
std::vector<Span> SliceSpans(float size, float lo, float hi, float picture, bool flipTex) {
    // Cuts one axis into a fixed start, a stretched middle and a fixed end. Size 100 with borders
    // 20 and 30 on a picture of 80 gives the fractions 0 to 0.2, 0.2 to 0.7 and 0.7 to 1, showing
    // the texture from 0 to 0.25, 0.25 to 0.625 and 0.625 to 1. Parts without length are left out.
    std::vector<Span> out;
    if (size <= 0 || picture <= 0) return out;
    if (lo + hi > size) {  // too small for the borders: shrink them evenly
        // With size 30 and borders 20 and 30, k is 0.6 and the borders become 12 and 18, leaving
        // no middle. The texture coordinates below use the shrunk values too, so the outer part of
        // each border is shown at its own scale and not squeezed.
        const float k = size / (lo + hi);
        lo *= k;
        hi *= k;
    }
    const float a = lo / size, b = 1.f - hi / size;
    const float ta = lo / picture, tb = 1.f - hi / picture;
    auto tex = [&](float t) { return flipTex ? 1.f - t : t; };
    if (lo > 0) out.push_back({0.f, a, tex(0.f), tex(ta)});
    if (b > a) out.push_back({a, b, tex(ta), tex(tb)});
    if (hi > 0) out.push_back({b, 1.f, tex(tb), tex(1.f)});
    return out;
}

// Whole pictures repeated from the start of the axis, the last one cut.
std::vector<Span> TileSpans(float size, float picture, bool flipTex) {
    std::vector<Span> out;
    if (size <= 0 || picture <= 0) return out;
    // The small subtraction keeps an exact fit from gaining a sliver of an extra tile through
    // rounding. Size 250 with a picture of 100 gives three tiles, the last running from 200 to 250
    // and showing half the picture. The cap of 256 bounds the work for tiny pictures.
    const int n = std::min(256, static_cast<int>(std::ceil(size / picture - 1e-4f)));
    for (int i = 0; i < n; ++i) {
        const float x0 = i * picture, x1 = std::min(size, (i + 1) * picture);
        const float t1 = (x1 - x0) / picture;
        out.push_back({x0 / size, x1 / size, flipTex ? 1.f : 0.f, flipTex ? 1.f - t1 : t1});
    }
    return out;
}

void Alignment(engine::TextAnchor a, int& h, int& v) {
    // Relies on the anchors being numbered row by row in threes: value 5 gives column 2 and row 1.
    const int i = static_cast<int>(a);
    h = i % 3;
    v = i / 3;
}

// Whether the parallelogram bl, tl, tr, br is an upright rectangle.
bool AxisAligned(const SDL_FPoint c[4]) {
    // Mirrored shapes and half turns pass as well, since the tests ignore direction; a quarter
    // turn fails. Code that needs the corners in their usual places has to test for that itself.
    return std::abs(c[0].x - c[1].x) < 0.01f && std::abs(c[3].x - c[2].x) < 0.01f &&
           std::abs(c[1].y - c[2].y) < 0.01f && std::abs(c[0].y - c[3].y) < 0.01f;
}

// The texture pixels a patch shows, from its texture coordinates; at least one pixel each way.
SDL_Rect PatchSource(SDL_Point texSize, SDL_FPoint uv0, SDL_FPoint uv1) {
    // A source rectangle needs a positive size, so the smaller coordinate becomes its origin and
    // PatchFlip carries the direction apart. On a texture 64 wide, 0.5 down to 0.25 gives x = 16
    // and width 16.
    return {static_cast<int>(std::lround(std::min(uv0.x, uv1.x) * texSize.x)),
            static_cast<int>(std::lround(std::min(uv0.y, uv1.y) * texSize.y)),
            std::max(1, static_cast<int>(std::lround(std::abs(uv1.x - uv0.x) * texSize.x))),
            std::max(1, static_cast<int>(std::lround(std::abs(uv1.y - uv0.y) * texSize.y)))};
}

// The flips that make a patch's texture run the way its screen corners do.
int PatchFlip(SDL_FPoint p0, SDL_FPoint p1, SDL_FPoint uv0, SDL_FPoint uv1) {
    int flip = SDL_FLIP_NONE;
    // A negative product means that screen and texture run opposite ways. An ordinary picture goes
    // from bottom to top with y falling and v falling from 1 to 0, so the product is positive and
    // nothing is flipped.
    if ((p1.x - p0.x) * (uv1.x - uv0.x) < 0) flip |= SDL_FLIP_HORIZONTAL;
    if ((p1.y - p0.y) * (uv1.y - uv0.y) < 0) flip |= SDL_FLIP_VERTICAL;
    return flip;
}

// The canvas whose sorting a graphic follows: the nearest one above that overrides sorting, or the root.
const engine::Canvas* SortingCanvas(const engine::Graphic* g) {
    // Each canvas met on the way up replaces the last, so without a nested override the topmost
    // one is returned. The result is null when no canvas is found.
    const engine::Canvas* found = nullptr;
    for (const engine::Transform* t = g->transform(); t; t = t->parent()) {
        const auto* c = t->gameObject->GetComponent<engine::Canvas>();
        if (!c) continue;
        found = c;
        if (c->overrideSorting && !c->isRootCanvas()) return c;
    }
    return found;
}

}  // namespace

SDL_Color ToSdlColor(const engine::Color& c, float alphaScale) {
    // Clamping comes before the cast, since brighter-than-white values would wrap in a byte. A
    // channel of 0.5 becomes 127.5 and rounds to 128.
    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a * alphaScale)};
}

// The mesh effect is set by DrawGraphic just while an image is drawn, so other shapes keep their
// plain colour. The fractions say where in the whole shape the vertex lies, which lets an effect
// such as a gradient run across the cells of a sliced picture.
SDL_Color SceneRenderer::Tinted(SDL_Color col, float fx, float fy) const {
    if (!meshEffect) return col;
    const engine::Color base(col.r / 255.f, col.g / 255.f, col.b / 255.f, col.a / 255.f);
    return ToSdlColor(meshEffect->ModifyColor(base, {fx, fy}));
}

SceneRenderer::SceneRenderer(SDL_Renderer* r, SpriteAtlas& a, TextRenderer& t)
    : renderer(r), atlas(a), text(t) {
    SDL_RendererInfo info;
    // Settled once here; the kept pictures are used for a software renderer and not otherwise. A
    // failed query counts as not software.
    software = r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The textures belong to the SDL renderer, so it has to outlive this object. Pictures from the
// atlas are not destroyed here.
SceneRenderer::~SceneRenderer() {
    for (SDL_Texture* t : {bottom, last, scratch})
        if (t) SDL_DestroyTexture(t);
    for (auto& [_, p] : composed)
        if (p.texture) SDL_DestroyTexture(p.texture);
}

SDL_FPoint SceneRenderer::WorldToSdl(const engine::Camera& cam, const Vector3& w) const {
    const Vector3 s = cam.WorldToScreenPoint(w);
    return ToSdl({s.x, s.y});
}

uint64_t SceneRenderer::TextureId(SDL_Texture* t) const {
    // A texture's address can be used again after it is destroyed, and a hash of the address would
    // then take a new picture for the old one. Serial numbers tell them apart; the address is the
    // last resort for textures that have none.
    if (const uint64_t n = atlas.Serial(t)) return n;
    // Above the atlas's numbers, which start at one and stay far below this.
    if (const auto it = composedSerials.find(t); it != composedSerials.end())
        return (1ull << 62) + it->second;
    return reinterpret_cast<uintptr_t>(t);
}

void SceneRenderer::Note(const void* data, size_t size) {
    // FNV-1a: quick; a clash (about one in 2^64 for a changed call) would leave a kept picture stale
    // until the next change there.
    const auto* b = static_cast<const unsigned char*>(data);
    // Continues from the running hash, so the order of the values counts. KeepBottom seeds it once
    // for all the bottom layers, while OpBegin seeds it afresh for each recorded call.
    uint64_t h = noted;
    for (size_t i = 0; i < size; ++i) h = (h ^ b[i]) * 1099511628211ull;
    noted = h;
}

void SceneRenderer::DrawText(std::string_view s, const SDL_FRect& box, const TextStyle& st, float angle) {
    // Text is one call of its own in the recorded list. It is drawn at once and not batched, so
    // the callers flush waiting shapes first to keep them beneath it.
    if (!OpBegin()) return;
    if (!noting) {
        text.Draw(s, box, st, angle);
        return;
    }
    // The length goes in ahead of the bytes so that the end of the text cannot be confused with
    // the values that follow.
    NoteValue(s.size());
    Note(s.data(), s.size());
    NoteValue(box);
    NoteValue(angle);
    // The style is hashed field by field because padding bytes in the whole struct could differ
    // between equal styles.
    for (int v : {st.sizePx, int(st.bold), st.outlinePx, st.hAlign, st.vAlign, int(st.wrap)}) NoteValue(v);
    NoteValue(st.color);
    NoteValue(st.outlineColor);
    // The same text in the same style looks otherwise once the language's fonts changed.
    NoteValue(text.FontsVersion());
    if (recording) OpEnd(text.Bounds(s, box, st, angle));
}

void SceneRenderer::Flush() {
    // An empty batch does not reach OpBegin, so it uses up no place in the recorded list. When a
    // replay says the call is not needed, the batch is still cleared below, just without being
    // drawn.
    if (!batch.indices.empty() && OpBegin()) {
        if (noting) {
            NoteValue(TextureId(batch.texture));
            SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
            // The blend mode belongs to the texture and not to the vertices, so it is hashed
            // separately: DrawSprite draws the same shape blended and then added.
            if (batch.texture) SDL_GetTextureBlendMode(batch.texture, &mode);
            NoteValue(mode);
            Note(batch.vertices.data(), batch.vertices.size() * sizeof(SDL_Vertex));
            Note(batch.indices.data(), batch.indices.size() * sizeof(int));
            if (recording) {
                // The bounds start inverted so that the first vertex sets both ends.
                float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
                for (const SDL_Vertex& v : batch.vertices) {
                    x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
                    y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
                }
                OpEnd(Around(x0, y0, x1, y1));
            }
        } else {
            SDL_RenderGeometry(renderer, batch.texture, batch.vertices.data(),
                               static_cast<int>(batch.vertices.size()), batch.indices.data(),
                               static_cast<int>(batch.indices.size()));
        }
    }
    batch.vertices.clear();
    batch.indices.clear();
}

// Indices arrive relative to the caller's own vertices and are moved up by what the batch already
// holds: with 8 vertices waiting, 0, 1, 2 become 8, 9, 10. A new texture or more than 60000
// waiting vertices starts a new batch. Clip and blend mode are not watched here, so whoever
// changes them has to flush.
void SceneRenderer::Push(SDL_Texture* tex, const SDL_Vertex* v, int nv, const int* idx, int ni) {
    if (tex != batch.texture || batch.vertices.size() > 60000) {
        Flush();
        batch.texture = tex;
    }
    const int base = static_cast<int>(batch.vertices.size());
    batch.vertices.insert(batch.vertices.end(), v, v + nv);
    for (int i = 0; i < ni; ++i) batch.indices.push_back(base + idx[i]);
}

void SceneRenderer::SetClip(const engine::Rect* clip) {
    SDL_Rect want{0, 0, 0, 0};
    if (clip) {
        // Rounded outward so that a partly covered pixel stays visible, and turned from y-up to
        // y-down. With a height of 960, a mask from y = 100 to 300 becomes y0 = 660 and y1 = 860.
        const int x0 = static_cast<int>(std::floor(clip->xMin())),
                  x1 = static_cast<int>(std::ceil(clip->xMax()));
        const int y0 = static_cast<int>(std::floor(height - clip->yMax()));
        const int y1 = static_cast<int>(std::ceil(height - clip->yMin()));
        want = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    const bool on = clip != nullptr;
    // Neighbouring graphics under the same mask stop here, which lets their shapes share a batch.
    if (on == clipOn && (!on || (want.x == clipRect.x && want.y == clipRect.y && want.w == clipRect.w &&
                                 want.h == clipRect.h)))
        return;
    // The shapes waiting were meant for the old clip, so they must go out before it changes.
    Flush();
    clipOn = on;
    clipRect = want;
    // While noting, the clip is followed and hashed but the renderer's own clip stays as it is.
    // OpEnd relies on the followed values to trim each call's box.
    if (noting) {
        NoteValue(on);
        NoteValue(clipRect);
        return;
    }
    SDL_RenderSetClipRect(renderer, on ? &clipRect : nullptr);
}

// Draws a shape made of cells, which are the combinations of the pairs in xs and ys. An active
// mesh effect rules out the rectangle path because a copy has one tint for the whole patch, while
// triangles can have a colour at each corner.
void SceneRenderer::EmitGrid(SDL_Texture* tex, const SDL_FPoint c[4], const std::vector<float>& xs,
                             const std::vector<float>& us, const std::vector<float>& ys,
                             const std::vector<float>& vs, SDL_Color col) {
    // xs/us (and ys/vs) come in pairs per cell: [f0, f1, f0, f1, ...] and [t0, t1, ...].
    if (AxisAligned(c) && !meshEffect)
        EmitUprightGrid(tex, c, xs, us, ys, vs, col);
    else
        EmitTriangleGrid(tex, c, xs, us, ys, vs, col);
    // Counts shapes and not cells: a nine-slice adds one.
    ++drawn;
}

void SceneRenderer::EmitUprightGrid(SDL_Texture* tex, const SDL_FPoint c[4], const std::vector<float>& xs,
                                    const std::vector<float>& us, const std::vector<float>& ys,
                                    const std::vector<float>& vs, SDL_Color col) {
    // Upright rectangles go through the renderer's copy and fill, which the software renderer
    // does many times faster than textured triangles.
    Flush();
    // Asked after the flush, since the waiting batch is an earlier call with its own place in the
    // list. The whole grid, however many patches it has, is a single call.
    if (!OpBegin()) return;
    // With an opaque picture and full alpha, blending would give the source pixels anyway, so they
    // can be copied outright.
    const bool copyOnly = col.a == 255 && atlas.IsOpaque(tex);
    const SDL_Point texSize = BeginPatches(tex, col, copyOnly);
    // Each patch edge is rounded once and shared by the patches on both sides of it: with x
    // and width rounded apart, neighbouring patches could leave a pixel column between them.
    std::vector<float> ex(xs.size()), ey(ys.size());
    for (size_t i = 0; i < xs.size(); ++i) ex[i] = std::round(At(c, xs[i], 0.f).x);
    // Across and up can be worked out separately because the shape is upright: x depends on fx
    // alone and y on fy alone.
    for (size_t j = 0; j < ys.size(); ++j) ey[j] = std::round(At(c, 0.f, ys[j]).y);
    for (size_t j = 0; j + 1 < ys.size(); j += 2)
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            EmitPatch(tex, texSize, {ex[i], ey[j]}, {ex[i + 1], ey[j + 1]}, {us[i], vs[j]},
                      {us[i + 1], vs[j + 1]});
    EndPatches(tex, copyOnly);
    if (recording && !ex.empty() && !ey.empty()) {
        const auto [xlo, xhi] = std::minmax_element(ex.begin(), ex.end());
        const auto [ylo, yhi] = std::minmax_element(ey.begin(), ey.end());
        OpEnd(Around(*xlo, *ylo, *xhi, *yhi));
    } else if (recording) {
        // OpBegin has already counted this call, so an entry is needed even for an empty grid.
        // Without it the calls after it would be matched with the wrong entries during a replay.
        OpEnd({0, 0, 0, 0});
    }
}

// Sets up the state shared by the patches of one grid, or hashes it while noting and leaves the
// texture alone. Returns the texture's size for turning coordinates into pixels, or 1 by 1 for a
// plain fill. Must be paired with EndPatches.
SDL_Point SceneRenderer::BeginPatches(SDL_Texture* tex, SDL_Color col, bool copyOnly) {
    int tw = 1, th = 1;
    if (noting) {
        NoteValue(TextureId(tex));
        NoteValue(col);
        NoteValue(copyOnly);
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        if (tex) SDL_GetTextureBlendMode(tex, &mode);
        NoteValue(mode);
        if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    } else if (tex) {
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(tex, col.a);
        if (copyOnly) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    } else {
        SDL_SetRenderDrawColor(renderer, col.r, col.g, col.b, col.a);
    }
    return {tw, th};
}

void SceneRenderer::EndPatches(SDL_Texture* tex, bool copyOnly) {
    if (!tex || noting) return;
    // The texture is shared with later draws, and some of them, such as the backdrop's copy, set
    // no tint of their own. They would come out coloured or faint if this one stayed.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    if (copyOnly) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
}

void SceneRenderer::EmitPatch(SDL_Texture* tex, SDL_Point texSize, SDL_FPoint p0, SDL_FPoint p1,
                              SDL_FPoint uv0, SDL_FPoint uv1) {
    // Mirrored shapes bring their corners in the opposite order, so the rectangle is put right
    // here and the mirroring is left to the flip.
    SDL_FRect dst{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::abs(p1.x - p0.x), std::abs(p1.y - p0.y)};
    if (dst.w <= 0.f || dst.h <= 0.f) return;  // a patch thinner than half a pixel
    if (!tex) {
        if (noting)
            NoteValue(dst);
        else
            SDL_RenderFillRectF(renderer, &dst);
        return;
    }
    const SDL_Rect src = PatchSource(texSize, uv0, uv1);
    const int flip = PatchFlip(p0, p1, uv0, uv1);
    if (noting) {
        NoteValue(src);
        NoteValue(dst);
        NoteValue(flip);
        return;
    }
    SDL_RenderCopyExF(renderer, tex, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void SceneRenderer::EmitTriangleGrid(SDL_Texture* tex, const SDL_FPoint c[4], const std::vector<float>& xs,
                                     const std::vector<float>& us, const std::vector<float>& ys,
                                     const std::vector<float>& vs, SDL_Color col) {
    // Cells do not share vertices even where they meet, since the texture coordinates may jump
    // there: one tile ends at 1 where the next starts at 0. The corners go bottom-left, top-left,
    // top-right, bottom-right and make two triangles along the diagonal.
    for (size_t j = 0; j + 1 < ys.size(); j += 2) {
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            SDL_Vertex v[4];
            const float fx[4] = {xs[i], xs[i], xs[i + 1], xs[i + 1]};
            const float fy[4] = {ys[j], ys[j + 1], ys[j + 1], ys[j]};
            const float tu[4] = {us[i], us[i], us[i + 1], us[i + 1]};
            const float tv[4] = {vs[j], vs[j + 1], vs[j + 1], vs[j]};
            for (int k = 0; k < 4; ++k)
                v[k] = {At(c, fx[k], fy[k]), Tinted(col, fx[k], fy[k]), {tu[k], tv[k]}};
            static constexpr int idx[6] = {0, 1, 2, 0, 2, 3};
            Push(tex, v, 4, idx, 6);
        }
    }
}

// Looks for a copy of the picture made for the size it has on screen, and falls back to the full
// picture when the atlas gives none. Turned shapes skip this, since their x and y distances are
// not their width and height. One vertical and one horizontal edge are enough to test a
// parallelogram.
SDL_Texture* SceneRenderer::TextureFor(const SpriteAtlas::Sprite& s, const SDL_FPoint c[4]) {
    const bool upright = std::abs(c[0].x - c[1].x) < 0.01f && std::abs(c[1].y - c[2].y) < 0.01f;
    if (!upright) return s.texture;
    const int w = static_cast<int>(std::lround(std::abs(c[3].x - c[0].x)));
    const int h = static_cast<int>(std::lround(std::abs(c[0].y - c[1].y)));
    SDL_Texture* t = atlas.Sized(s, w, h);
    return t ? t : s.texture;
}

// Draws a picture tiled, nine-sliced or plain over the corners c. The size is in the picture's own
// pixels, whatever the scale on screen, because borders and tile lengths are measured in those.
void SceneRenderer::EmitSliced(const SpriteAtlas::Sprite& s, const SDL_FPoint c[4], Vector2 size,
                               SDL_Color col, bool tiled) {
    std::vector<Span> sx, sy;
    if (tiled) {
        sx = TileSpans(size.x, s.width, false);
        sy = TileSpans(size.y, s.height, true);
    } else if (s.HasBorder()) {
        sx = SliceSpans(size.x, s.border[0], s.border[2], s.width, false);
        // The low end of the y axis is the bottom border, index 3, and the high end the top one,
        // index 1. The texture is flipped along this axis because fractions count up from the
        // bottom and v counts down from the top.
        sy = SliceSpans(size.y, s.border[3], s.border[1], s.height, true);
    } else {
        EmitGrid(TextureFor(s, c), c, {0.f, 1.f}, {0.f, 1.f}, {0.f, 1.f}, {1.f, 0.f}, col);
        return;
    }
    std::vector<float> xs, us, ys, vs;
    for (const Span& p : sx) xs.insert(xs.end(), {p.f0, p.f1}), us.insert(us.end(), {p.t0, p.t1});
    for (const Span& p : sy) ys.insert(ys.end(), {p.f0, p.f1}), vs.insert(vs.end(), {p.t0, p.t1});
    // Once the cells have been put together into one picture, a single copy replaces up to nine or
    // many more. Until then, or when that cannot be done, the cells are drawn one by one.
    if (SDL_Texture* whole = Composed(s, c, size, tiled, xs, us, ys, vs)) {
        const SDL_FPoint box[4] = {c[0], c[1], c[2], c[3]};
        EmitGrid(whole, box, {0.f, 1.f}, {0.f, 1.f}, {0.f, 1.f}, {1.f, 0.f}, col);
        return;
    }
    EmitGrid(s.texture, c, xs, us, ys, vs, col);
}

SDL_Texture* SceneRenderer::Composed(const SpriteAtlas::Sprite& s, const SDL_FPoint c[4], Vector2 size,
                                     bool tiled, const std::vector<float>& xs, const std::vector<float>& us,
                                     const std::vector<float>& ys, const std::vector<float>& vs) {
    // Only upright, unmirrored pictures: bottom-left, top-left, top-right, bottom-right on screen.
    const bool upright = std::abs(c[0].x - c[1].x) < 0.01f && std::abs(c[3].x - c[2].x) < 0.01f &&
                         std::abs(c[1].y - c[2].y) < 0.01f && std::abs(c[0].y - c[3].y) < 0.01f &&
                         c[3].x > c[0].x && c[0].y > c[1].y;
    if (!upright || !s.texture || !SDL_RenderTargetSupported(renderer)) return nullptr;
    const int w = static_cast<int>(std::lround(c[3].x - c[0].x)),
              h = static_cast<int>(std::lround(c[0].y - c[1].y));
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return nullptr;
    // The size in picture units is part of the key because the same pixel size at another scale
    // has borders of another width. It is kept in quarters, so 33.3 becomes 133 and tiny
    // differences share a picture.
    const std::string key = s.name + (tiled ? "#" : "@") + std::to_string(w) + "x" + std::to_string(h) + ":" +
                            std::to_string(std::lround(size.x * 4)) + "x" +
                            std::to_string(std::lround(size.y * 4));
    // The entry is made on first sight, before there is a texture, because the streak has to be
    // counted somewhere.
    ComposedPicture& p = composed[key];
    // Counts frames in a row, and several uses within one frame count once. Drawn in frames 10, 11
    // and 12 the streak is 3; coming back in frame 14 it starts again at 1.
    if (p.lastFrame != frameNumber) p.streak = p.lastFrame == frameNumber - 1 ? p.streak + 1 : 1;
    p.lastFrame = frameNumber;
    // A failed attempt is remembered and not repeated for as long as the entry lives.
    if (p.texture || p.failed) return p.texture;
    // Made once the same size has been drawn a few frames running, so that animated sizes do not
    // make a picture a frame.
    if (p.streak < SpriteAtlas::kFramesBeforeSized || composed.size() > kMaxComposed) return nullptr;
    p.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!p.texture) {
        p.failed = true;
        return nullptr;
    }
    composedSerials[p.texture] = ++lastComposedSerial;
    // Must come while the noting, recording and replaying flags still hold: the waiting shapes
    // belong to the current target and have to be noted or drawn the way the rest of the frame is.
    Flush();
    // Put together for real even while the frame's calls are only being noted or recorded.
    const bool wasNoting = noting, wasRecording = recording, wasReplaying = replaying;
    noting = recording = replaying = false;
    // Made in the middle of a batch of tinted patches: the batches drawn again would fall otherwise.
    if (meshEffect) madePicture = true;
    auto restore = [&] {
        noting = wasNoting;
        recording = wasRecording;
        replaying = wasReplaying;
    };
    SDL_Texture* before = SDL_GetRenderTarget(renderer);
    if (SDL_SetRenderTarget(renderer, p.texture) != 0) {
        restore();
        SDL_DestroyTexture(p.texture);
        p.texture = nullptr;
        p.failed = true;
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    // Starts fully transparent, so that see-through parts of the patches do not show leftover
    // pixels.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    // The patches do not overlap: copied as they are, alpha and all, to be blended once later.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(s.texture, &mode);
    SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_NONE);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // The corners are in the new picture's own pixels, with y running down, so bottom-left is at
    // the full height.
    const SDL_FPoint inside[4] = {{0.f, fh}, {0.f, 0.f}, {fw, 0.f}, {fw, fh}};
    EmitGrid(s.texture, inside, xs, us, ys, vs, SDL_Color{255, 255, 255, 255});
    SDL_SetTextureBlendMode(s.texture, mode);
    // The earlier target may be one of the kept pictures and not the window, so it is put back as
    // it was found.
    SDL_SetRenderTarget(renderer, before);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
    restore();
    // Changing the target drops the clip of a texture target: the mask still holds.
    if (!noting && clipOn) SDL_RenderSetClipRect(renderer, &clipRect);
    return p.texture;
}

// Draws a pie-shaped part of the picture. Texture coordinates follow the position in the shape, so
// the picture is uncovered by the sweep and not bent along with it.
void SceneRenderer::EmitRadial(SDL_Texture* tex, const SDL_FPoint c[4], float amount, int method, int origin,
                               bool clockwise, SDL_Color col) {
    // A fan around the pivot of the fill, sampled finely enough that the edges look straight.
    const float sweep = (method == 2 ? 90.f : method == 3 ? 180.f : 360.f) * amount;
    if (sweep <= 0.f) return;
    float cx = 0.5f, cy = 0.5f, start = 90.f;  // degrees, counter-clockwise from +x
    if (method ==
        2) {  // Radial90: pivot in a corner (0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right)
        // The table holds the clockwise start, and the other direction starts where that sweep
        // would end. At bottom-left, clockwise goes from 90 degrees, straight up, to 0;
        // counter-clockwise goes from 0 to 90. The clamp on the origin keeps the index inside the
        // table.
        static constexpr float px[4] = {0, 0, 1, 1}, py[4] = {0, 1, 1, 0}, st[4] = {90, 0, 270, 180};
        const int o = std::clamp(origin, 0, 3);
        cx = px[o];
        cy = py[o];
        start = clockwise ? st[o] : st[o] - 90.f;
    } else if (method == 3) {  // Radial180: pivot on an edge (0 bottom, 1 left, 2 top, 3 right)
        // From the bottom edge's middle, clockwise starts at 180 degrees, pointing left, and
        // passes over the top to 0.
        static constexpr float px[4] = {0.5f, 0, 0.5f, 1}, py[4] = {0, 0.5f, 1, 0.5f},
                               st[4] = {180, 90, 0, 270};
        const int o = std::clamp(origin, 0, 3);
        cx = px[o];
        cy = py[o];
        start = clockwise ? st[o] : st[o] - 180.f;
    } else {  // Radial360: from an edge's middle (0 bottom, 1 right, 2 top, 3 left)
        static constexpr float st[4] = {270, 0, 90, 180};
        start = st[std::clamp(origin, 0, 3)];
    }
    const float dir = clockwise ? -1.f : 1.f;
    const float from = start;
    // About one step for 4 degrees, and at least two: a 90 degree sweep takes 22 steps, a full
    // circle 90.
    const int steps = std::max(2, static_cast<int>(sweep / 4.f));
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    v.push_back({At(c, cx, cy), Tinted(col, cx, cy), {cx, 1.f - cy}});
    for (int i = 0; i <= steps; ++i) {
        const float a = (from + dir * sweep * i / steps) * std::numbers::pi_v<float> / 180.f;
        const float dx = std::cos(a), dy = std::sin(a);
        // Ray from the pivot to the unit square's edge.
        float t = 1e9f;
        // Takes the nearest side that the ray is heading for. From the bottom-left corner at 45
        // degrees both sides give t = 1.414, which lands on the opposite corner. Directions almost
        // parallel to a side are skipped, as dividing by them would blow up.
        if (dx > 1e-6f) t = std::min(t, (1.f - cx) / dx);
        if (dx < -1e-6f) t = std::min(t, -cx / dx);
        if (dy > 1e-6f) t = std::min(t, (1.f - cy) / dy);
        if (dy < -1e-6f) t = std::min(t, -cy / dy);
        const float fx = std::clamp(cx + dx * t, 0.f, 1.f), fy = std::clamp(cy + dy * t, 0.f, 1.f);
        v.push_back({At(c, fx, fy), Tinted(col, fx, fy), {fx, 1.f - fy}});
        // The pivot is vertex 0, so after step i the newest vertex has index i + 1 and the one
        // before it index i.
        if (i > 0) idx.insert(idx.end(), {0, i, i + 1});
    }
    Push(tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
    ++drawn;
}

// Works out how a piece is moved, scaled and lightened by its running clip. The result depends on
// the time since the clip was first seen playing, which is remembered by instance id. No clip, a
// finished one or one without length gives the neutral motion.
SceneRenderer::Motion SceneRenderer::PieceMotion(const engine::SpriteRenderer& s) {
    Motion m;
    const std::string& clip = s.clip.name;
    if (clip.empty()) return m;
    const bool playing = s.clip.PlayingAt(engine::Time::time);
    ClipTrack& tr = clipTracks[s.GetInstanceID()];
    // The clock restarts when a clip begins after a pause or gives way to another; the same clip
    // still playing keeps its start.
    if (playing && (!tr.playing || tr.clip != clip)) tr.start = engine::Time::time;
    tr.clip = clip;
    tr.playing = playing;
    tr.frame = frameNumber;
    const float length = s.clip.length;
    if (!playing || length <= 0.f) return m;
    // Clips that loop (the hint) simply come round again.
    const float u = std::fmod(static_cast<float>(engine::Time::time - tr.start) / length, 1.f);
    constexpr float pi = std::numbers::pi_v<float>;
    // Rises from 0 to 1 at the middle and returns to 0, so the motions built on it begin and end
    // at rest.
    const float bump = std::sin(pi * u);
    if (clip == "hint") {
        m.sx = m.sy = 1.f + 0.14f * bump * bump;
        m.flash = 0.25f * bump * bump;
    } else if (clip == "death") {
        const float out = 1.f - (1.f - u) * (1.f - u);
        // Grows quickly at first while fading: halfway, out is 0.75, the scale about 1.26, the
        // alpha about 0.65 and the flash 0.3.
        m.sx = m.sy = 1.f + 0.35f * out;
        m.alpha = 1.f - u * std::sqrt(u);
        m.flash = 0.6f * (1.f - u);
    } else if (clip == "collect") {
        m.sx = m.sy = 1.f + 0.2f * bump;
    } else if (clip == "produce") {
        // Grows in with a little overshoot.
        const float c1 = 1.70158f, c3 = c1 + 1.f, v = u - 1.f;
        // The bracket is 0 at the start and 1 at the end, so the scale runs from 0.2 to 1 and
        // passes a little above 1 on the way.
        m.sx = m.sy = 0.2f + 0.8f * (1.f + c3 * v * v * v + c1 * v * v);
    } else if (clip == "wing_jump") {
        m.dy = 0.35f * bump;
        m.rotation = 12.f * std::sin(2.f * pi * u);
    } else if (clip == "hit") {
        // Three full swings to and fro, each weaker than the last, dying out as the clip ends.
        m.rotation = 14.f * (1.f - u) * std::sin(6.f * pi * u);
        m.flash = 0.3f * (1.f - u);
    } else if (clip == "basic2") {
        // Height and width change in opposite directions, so the piece seems to breathe without
        // growing overall.
        m.sy = 1.f + 0.06f * std::sin(2.f * pi * u);
        m.sx = 1.f - 0.04f * std::sin(2.f * pi * u);
    } else if (clip == "basic") {
        // Played on landing: a short squash.
        m.sx = 1.f + 0.1f * bump;
        m.sy = 1.f - 0.1f * bump;
        // The shift is in half heights and matches the squash: at the peak the half height is 0.9
        // and the centre sits 0.1 lower, so the bottom edge stays at -1, where it was.
        m.dy = -0.1f * bump;
    }
    return m;
}

void SceneRenderer::DrawSprite(const engine::Camera& cam, const engine::SpriteRenderer& s) {
    const SpriteAtlas::Sprite* sp = atlas.Find(s.sprite);
    if (!sp || s.color.a <= 0.f) return;
    const Motion mo = PieceMotion(s);
    if (mo.alpha <= 0.f) return;
    const bool simple = s.drawMode == engine::SpriteDrawMode::Simple;
    // A simple sprite takes its size from its picture; the sliced and tiled modes take it from the
    // component.
    const Vector2 size = simple ? Vector2(sp->width / kPpu, sp->height / kPpu) : s.size;
    const glm::mat4 m = s.transform()->localToWorldMatrix();
    const float hx = size.x / 2, hy = size.y / 2;
    const float a = mo.rotation * std::numbers::pi_v<float> / 180.f, ca = std::cos(a), sa = std::sin(a);
    const float sx[4] = {-1, -1, 1, 1}, sy[4] = {-1, 1, 1, -1};
    SDL_FPoint c[4];
    for (int i = 0; i < 4; ++i) {
        // Scale, then turn, then shift, all in the object's own space before its matrix, so the
        // motion follows an object that is itself turned or scaled. The shift is measured in half
        // sizes and so grows with the sprite.
        const float x = sx[i] * hx * mo.sx, y = sy[i] * hy * mo.sy;
        const Vector3 local(x * ca - y * sa + mo.dx * hx, x * sa + y * ca + mo.dy * hy, 0.f);
        c[i] = WorldToSdl(cam, Vector3(m * glm::vec4(local, 1.f)));
    }
    // Mirroring swaps the corners and leaves the texture coordinates alone. The patch code finds
    // the flip from the swapped corners, and Composed turns such shapes away.
    if (s.flipX) std::swap(c[0], c[3]), std::swap(c[1], c[2]);
    if (s.flipY) std::swap(c[0], c[1]), std::swap(c[2], c[3]);
    const bool tiled = s.drawMode == engine::SpriteDrawMode::Tiled;
    EmitSliced(*sp, c, size * kPpu, ToSdlColor(s.color, mo.alpha), tiled);
    if (mo.flash > 0.01f) {
        // The same picture added on top in white lightens it without hiding its shape.
        Flush();
        NoteValue('+');
        SDL_SetTextureBlendMode(sp->texture, SDL_BLENDMODE_ADD);
        EmitSliced(*sp, c, size * kPpu, ToSdlColor(engine::Color(1, 1, 1, mo.flash * mo.alpha * s.color.a)),
                   tiled);
        // Triangles drawn for the flash must go out before the blend mode is put back, since the
        // mode is read when the batch is drawn and not when a shape joins it.
        Flush();
        NoteValue('-');
        SDL_SetTextureBlendMode(sp->texture, SDL_BLENDMODE_BLEND);
    }
}

// Draws a ribbon through the points, with one width and one colour for each of them; the three
// lists must be equally long. The texture runs once along the whole ribbon, by distance and not by
// point count, so uneven spacing does not stretch it.
void SceneRenderer::DrawStrip(const std::vector<SDL_FPoint>& p, const std::vector<float>& halfWidth,
                              const std::vector<SDL_Color>& colour, SDL_Texture* tex) {
    const int m = static_cast<int>(p.size());
    if (m < 2) return;
    std::vector<float> along(m, 0.f);
    for (int i = 1; i < m; ++i) along[i] = along[i - 1] + Length(p[i - 1], p[i]);
    // The floor keeps points that all lie in one place from dividing by zero.
    const float total = std::max(1e-4f, along.back());
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    for (int i = 0; i < m; ++i) {
        // Normal at a joint: the mean of the neighbouring segments' directions, turned.
        SDL_FPoint d{0, 0};
        // A longer neighbour weighs more, since the directions are added unscaled. After 10 right
        // and then 10 down the sum is (10,10), and the normal (-0.71, 0.71) splits the corner
        // evenly. End points use the one segment they have.
        if (i > 0) d.x += p[i].x - p[i - 1].x, d.y += p[i].y - p[i - 1].y;
        if (i + 1 < m) d.x += p[i + 1].x - p[i].x, d.y += p[i + 1].y - p[i].y;
        const float len = std::max(1e-4f, std::hypot(d.x, d.y));
        const SDL_FPoint nrm{-d.y / len, d.x / len};
        const float t = along[i] / total;
        // Half a pixel to each side keeps thin lines from vanishing.
        const float half = std::max(0.5f, halfWidth[i]);
        v.push_back({{p[i].x + nrm.x * half, p[i].y + nrm.y * half}, colour[i], {t, 0.f}});
        v.push_back({{p[i].x - nrm.x * half, p[i].y - nrm.y * half}, colour[i], {t, 1.f}});
        if (i > 0) {
            // Two vertices are added for each point, so the previous point's pair starts at 2 * (i
            // - 1) and the current pair right after it.
            const int b = 2 * (i - 1);
            idx.insert(idx.end(), {b, b + 1, b + 2, b + 1, b + 3, b + 2});
        }
    }
    Push(tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
    ++drawn;
}

void SceneRenderer::DrawLine(const engine::Camera& cam, const engine::LineRenderer& l) {
    const int n = l.positionCount();
    if (n < 2) return;
    // Pixels for one world unit; the orthographic size is half the visible height. A view 960
    // pixels high with size 8 gives 60.
    const float ppu = cam.pixelRect().height / std::max(1e-4f, 2.f * cam.orthographicSize);
    std::vector<SDL_FPoint> p;
    for (int i = 0; i < n; ++i) p.push_back(WorldToSdl(cam, l.WorldPosition(i)));
    // A closed line gets its first point again at the end, which draws the last side but leaves
    // the joint there without a shared corner.
    if (l.loop) p.push_back(p.front());
    // Widths and colours run along the points by index, as the line's own blend does.
    std::vector<float> half;
    std::vector<SDL_Color> col;
    const int m = static_cast<int>(p.size());
    for (int i = 0; i < m; ++i) {
        const float t = m > 1 ? static_cast<float>(i) / (m - 1) : 0.f;
        half.push_back(l.WidthAt(t) * ppu / 2);
        col.push_back(ToSdlColor(l.ColorAt(t)));
    }
    const SpriteAtlas::Sprite* sp = l.sprite.empty() ? nullptr : atlas.Find(l.sprite);
    DrawStrip(p, half, col, sp ? sp->texture : nullptr);
}

void SceneRenderer::DrawTrail(const engine::Camera& cam, const engine::TrailRenderer& tr) {
    const auto& pts = tr.points();
    if (pts.empty()) return;
    const float ppu = cam.pixelRect().height / std::max(1e-4f, 2.f * cam.orthographicSize);
    // From the object (start colour and width) back to the oldest point.
    std::vector<Vector3> world{tr.transform()->position()};
    // The list is walked backwards, because the newest point must follow the object's own position
    // for the ribbon to stay in order. With at least one stored point there are always the two
    // points that a strip needs.
    for (auto it = pts.rbegin(); it != pts.rend(); ++it) world.push_back(it->position);
    std::vector<SDL_FPoint> p;
    std::vector<float> half;
    std::vector<SDL_Color> col;
    const int m = static_cast<int>(world.size());
    for (int i = 0; i < m; ++i) {
        const float t = m > 1 ? static_cast<float>(i) / (m - 1) : 0.f;
        p.push_back(WorldToSdl(cam, world[i]));
        half.push_back((tr.startWidth + (tr.endWidth - tr.startWidth) * t) * ppu / 2);
        col.push_back(ToSdlColor(engine::Color::Lerp(tr.startColor, tr.endColor, t)));
    }
    const SpriteAtlas::Sprite* sp = tr.sprite.empty() ? nullptr : atlas.Find(tr.sprite);
    DrawStrip(p, half, col, sp ? sp->texture : nullptr);
}

void SceneRenderer::DrawParticles(const engine::Camera& cam, const engine::ParticleSystem& ps) {
    const auto& parts = ps.GetParticles();
    if (parts.empty()) return;
    // An empty name uses the default dot, while a name that cannot be found draws nothing.
    const SpriteAtlas::Sprite* sp = atlas.Find(ps.sprite.empty() ? kDefaultParticle : ps.sprite.c_str());
    if (!sp) return;
    const Vector3 scale = ps.transform()->lossyScale();
    // The larger of the two scales serves both axes, so particles stay square under uneven
    // scaling.
    const float k = std::max(std::abs(scale.x), std::abs(scale.y));
    for (const auto& part : parts) {
        const Vector3 w = ps.WorldPosition(part);
        const float half = part.size * k / 2;
        const float a = part.rotation * std::numbers::pi_v<float> / 180.f;
        // Sine and cosine already hold the half size, so the corners below are plain sums of the
        // two: the square turned about its centre.
        const float cs = std::cos(a) * half, sn = std::sin(a) * half;
        const Vector3 corner[4] = {w + Vector3(-cs + sn, -sn - cs, 0), w + Vector3(-cs - sn, -sn + cs, 0),
                                   w + Vector3(cs - sn, sn + cs, 0), w + Vector3(cs + sn, sn - cs, 0)};
        SDL_FPoint c[4];
        for (int i = 0; i < 4; ++i) c[i] = WorldToSdl(cam, corner[i]);
        SDL_Vertex v[4] = {{c[0], ToSdlColor(part.color), {0, 1}},
                           {c[1], ToSdlColor(part.color), {0, 0}},
                           {c[2], ToSdlColor(part.color), {1, 0}},
                           {c[3], ToSdlColor(part.color), {1, 1}}};
        static constexpr int idx[6] = {0, 1, 2, 0, 2, 3};
        Push(sp->texture, v, 4, idx, 6);
    }
    // The whole system counts as one, however many particles it has. They share a texture and so
    // normally go out in one batch.
    ++drawn;
}

void SceneRenderer::DrawTextMesh(const engine::Camera& cam, const engine::TextMesh& t) {
    if (t.text.empty() || t.color.a <= 0.f) return;
    const float ppu = cam.pixelRect().height / std::max(1e-4f, 2.f * cam.orthographicSize);
    const Vector3 scale = t.transform()->lossyScale();
    const int fontPx = t.fontSize > 0 ? t.fontSize : 32;
    // A font size of 32 with character size 0.1, scale 1 and 60 pixels for a unit gives 192
    // pixels. Text under 2 pixels is skipped as unreadable.
    const float px = fontPx * t.characterSize * std::abs(scale.y) * ppu;
    if (px < 2.f) return;
    Flush();
    TextStyle st;
    st.sizePx = static_cast<int>(std::lround(px));
    st.bold = true;
    st.color = ToSdlColor(t.color);
    // The outline grows with the text: 48 pixels get 4, and small sizes keep at least 1.
    st.outlinePx = std::max(1, st.sizePx / 12);
    st.outlineColor = {30, 16, 56, st.color.a};
    int h = 1, v = 1;
    Alignment(t.anchor, h, v);
    // The anchor places the block at the object's origin; lines follow the same side.
    st.hAlign = h;
    st.vAlign = v;
    const SDL_FPoint at = WorldToSdl(cam, t.transform()->position());
    const std::string plain = t.richText ? engine::Text::StripRichText(t.text) : t.text;
    // The box has no size, so the alignment alone decides how the block lies around the point.
    DrawText(plain, SDL_FRect{at.x, at.y, 0, 0}, st, t.transform()->eulerAngles().z);
    ++drawn;
}

// The type decides which method draws it; a renderer of another type draws nothing.
void SceneRenderer::DrawRenderer(const engine::Camera& cam, engine::Renderer* r) {
    if (auto* s = dynamic_cast<engine::SpriteRenderer*>(r))
        DrawSprite(cam, *s);
    else if (auto* l = dynamic_cast<engine::LineRenderer*>(r))
        DrawLine(cam, *l);
    else if (auto* p = dynamic_cast<engine::ParticleSystem*>(r))
        DrawParticles(cam, *p);
    else if (auto* t = dynamic_cast<engine::TextMesh*>(r))
        DrawTextMesh(cam, *t);
    else if (auto* tr = dynamic_cast<engine::TrailRenderer*>(r))
        DrawTrail(cam, *tr);
}

void SceneRenderer::DrawImage(const engine::Image& img, const SDL_FPoint c0[4], SDL_Color col) {
    SDL_FPoint c[4] = {c0[0], c0[1], c0[2], c0[3]};
    const SpriteAtlas::Sprite* sp = img.sprite.empty() ? nullptr : atlas.Find(img.sprite);
    SDL_Texture* tex = sp ? sp->texture : nullptr;
    if (!img.sprite.empty() && !sp) return;  // a missing picture draws nothing rather than a block
    const engine::Rect r = img.rectTransform() ? img.rectTransform()->rect() : engine::Rect{};
    const Vector2 size{std::abs(r.width), std::abs(r.height)};
    using engine::ImageType;
    if (img.type == ImageType::Filled) {
        const float amount = img.fillAmount();
        if (amount <= 0.f) return;
        const int method = static_cast<int>(img.fillMethod);
        if (img.fillMethod == engine::FillMethod::Horizontal ||
            img.fillMethod == engine::FillMethod::Vertical) {
            const bool horizontal = img.fillMethod == engine::FillMethod::Horizontal;
            const bool fromEnd = img.fillOrigin == 1;
            // An amount of 0.3 covers 0 to 0.3 from the start, or 0.7 to 1 from the far end.
            const float a = fromEnd ? 1.f - amount : 0.f, b = fromEnd ? 1.f : amount;
            // Positions and texture coordinates are cut alike, so a partial fill hides the rest of
            // the picture and does not squash it. Filled up to 0.3 from the bottom, v runs from 1
            // to 0.7, since the bottom of the picture is at 1.
            std::vector<float> xs{0, 1}, us{0, 1}, ys{0, 1}, vs{1, 0};
            if (horizontal)
                xs = us = {a, b};
            else
                ys = {a, b}, vs = {1.f - a, 1.f - b};
            EmitGrid(tex, c, xs, us, ys, vs, col);
        } else {
            EmitRadial(tex, c, amount, method, img.fillOrigin, img.fillClockwise, col);
        }
        return;
    }
    if (!sp) {
        EmitGrid(nullptr, c, {0, 1}, {0, 1}, {0, 1}, {1, 0}, col);
        return;
    }
    if (img.type == ImageType::Simple && img.preserveAspect && size.x > 0 && size.y > 0) {
        // Shrink to the picture's proportions, centred.
        const float want = sp->width / sp->height, have = size.x / size.y;
        // Compares width to height. A picture of 100 by 50 in a square of 200 has want 2 and have
        // 1, so fy becomes 0.5 and the picture sits between a quarter and three quarters of the
        // height.
        float fx = 1.f, fy = 1.f;
        if (have > want)
            fx = want / have;
        else
            fy = have / want;
        const float x0 = (1 - fx) / 2, y0 = (1 - fy) / 2;
        // The new corners are taken inside the old shape, so a turned image keeps its angle.
        const SDL_FPoint d[4] = {At(c0, x0, y0), At(c0, x0, y0 + fy), At(c0, x0 + fx, y0 + fy),
                                 At(c0, x0 + fx, y0)};
        std::copy(d, d + 4, c);
    }
    if (img.type == ImageType::Simple) {
        EmitGrid(TextureFor(*sp, c), c, {0, 1}, {0, 1}, {0, 1}, {1, 0}, col);
        return;
    }
    EmitSliced(*sp, c, size, col, img.type == ImageType::Tiled);
}

void SceneRenderer::DrawUiText(const engine::Text& t, const SDL_FPoint c[4], SDL_Color col) {
    if (t.text.empty()) return;
    const engine::Rect r = t.rectTransform() ? t.rectTransform()->rect() : engine::Rect{};
    const float hPx = Length(c[0], c[1]), wPx = Length(c[1], c[2]);
    // How many screen pixels one unit of the rectangle takes, measured from the corners so that
    // scaling of the canvas is included. A flat rectangle falls back to 1.
    const float perUnit = std::abs(r.height) > 1e-4f ? hPx / std::abs(r.height) : 1.f;
    int fontSize = t.fontSize;
    // Best fit takes the largest size allowed, kept between the smallest size and 400, without
    // measuring the text.
    if (t.resizeTextForBestFit) fontSize = std::clamp(t.resizeTextMaxSize, t.resizeTextMinSize, 400);
    const float px = fontSize * perUnit;
    if (px < 2.f) return;
    Flush();
    TextStyle st;
    st.sizePx = static_cast<int>(std::lround(px));
    st.bold = t.fontStyle == engine::FontStyle::Bold || t.fontStyle == engine::FontStyle::BoldAndItalic;
    st.color = col;
    // Light text gets a thin dark outline so it reads on any picture behind it.
    const float luminance = 0.2126f * col.r + 0.7152f * col.g + 0.0722f * col.b;
    if (luminance > 150.f) {
        st.outlinePx = std::max(1, st.sizePx / 14);
        st.outlineColor = {36, 20, 64, col.a};
    }
    Alignment(t.alignment, st.hAlign, st.vAlign);
    st.wrap = t.horizontalOverflow == engine::HorizontalWrapMode::Wrap;
    // The middle of a diagonal is the centre of the rectangle even when it is turned. The box is
    // built upright around it and the turn is passed separately.
    const SDL_FPoint mid = Lerp(c[0], c[2], 0.5f);
    // Measured along the top edge and negated because y runs down on screen: an edge rising to the
    // right gives a positive angle.
    const float angle = -std::atan2(c[2].y - c[1].y, c[2].x - c[1].x) * 180.f / std::numbers::pi_v<float>;
    const SDL_FRect box{mid.x - wPx / 2, mid.y - hPx / 2, wPx, hPx};
    DrawText(t.supportRichText ? t.PlainText() : t.text, box, st, angle);
    ++drawn;
}

void SceneRenderer::DrawGraphic(engine::Graphic* g) {
    const engine::RectTransform* rt = g->rectTransform();
    if (!rt) return;
    const float alpha = g->EffectiveAlpha();
    if (alpha <= 0.f) return;
    engine::Rect clip;
    // Set for each graphic, also to lift the mask of the one before. It stays on after the last
    // graphic of a list, so DrawGroupsUpTo and DrawAbove clear it.
    SetClip(engine::RectMask2D::ClipRect(g->gameObject, clip) ? &clip : nullptr);
    Vector2 sc[4];
    rt->GetScreenCorners(sc);
    SDL_FPoint c[4];
    for (int i = 0; i < 4; ++i) c[i] = ToSdl(sc[i]);
    engine::Color col = g->color;
    // The effective alpha takes the place of the colour's own and is not multiplied with it.
    col.a = alpha;
    if (auto* img = dynamic_cast<engine::Image*>(g)) {
        const auto* fx = g->GetComponent<engine::BaseMeshEffect>();
        meshEffect = fx && fx->enabled() ? fx : nullptr;
        DrawImage(*img, c, ToSdlColor(col));
        // Reset at once, or the shapes drawn next would be tinted by this image's effect.
        meshEffect = nullptr;
    } else if (auto* t = dynamic_cast<engine::Text*>(g))
        DrawUiText(*t, c, ToSdlColor(col));
}

// Drops what has not been drawn lately. Runs before drawing starts, when no waiting batch can
// still hold a texture destroyed here. A clip last seen in frame 10 goes in frame 13; the composed
// pictures stay for 120 frames because they cost more to make again.
void SceneRenderer::PruneCaches() {
    for (auto it = clipTracks.begin(); it != clipTracks.end();)
        it = it->second.frame + 2 < frameNumber ? clipTracks.erase(it) : std::next(it);
    for (auto it = composed.begin(); it != composed.end();) {
        if (frameNumber - it->second.lastFrame <= 120) {
            ++it;
            continue;
        }
        if (it->second.texture) {
            // The serial goes with the texture, as a later texture may get the same address.
            composedSerials.erase(it->second.texture);
            SDL_DestroyTexture(it->second.texture);
        }
        it = composed.erase(it);
    }
}

std::vector<SceneRenderer::Group> SceneRenderer::GroupByCamera(const std::vector<engine::Graphic*>& graphics,
                                                               std::vector<engine::Graphic*>& overlay) {
    // Camera and world-space canvases draw with the camera that sees them, sorted among its renderers.
    std::vector<Group> cameraGroups;
    for (engine::Graphic* g : graphics) {
        const engine::Canvas* canvas = g->canvas();
        const engine::Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
        const engine::Camera* cam = root ? root->EventCamera() : nullptr;
        // Without a canvas or a camera to see it, a graphic is treated as an overlay and drawn
        // above the cameras.
        if (!root || !cam || root->renderMode == engine::RenderMode::ScreenSpaceOverlay) {
            overlay.push_back(g);
            continue;
        }
        const engine::Canvas* sorting = SortingCanvas(g);
        const int layer = engine::SortingLayer::GetLayerValueFromName(sorting->sortingLayerName);
        // Only neighbours are joined: a graphic with the same layer and order further on starts a
        // new group, so the incoming draw order is kept.
        if (cameraGroups.empty() || cameraGroups.back().cam != cam || cameraGroups.back().layer != layer ||
            cameraGroups.back().order != sorting->sortingOrder)
            cameraGroups.push_back({cam, layer, sorting->sortingOrder, {}});
        cameraGroups.back().items.push_back(g);
    }
    return cameraGroups;
}

// Draws the waiting groups that belong beneath or level with a layer and order, and moves the pass
// forward so that they are not drawn again. For layer 2 and order 5, the groups (1, 99) and (2, 5)
// are drawn while (2, 6) waits. This needs the groups in rising order, as it stops at the first
// that is too high.
void SceneRenderer::DrawGroupsUpTo(CameraPass& pass, int layer, int order, bool all) {
    while (pass.next < pass.groups.size() &&
           (all || pass.groups[pass.next]->layer < layer ||
            (pass.groups[pass.next]->layer == layer && pass.groups[pass.next]->order <= order))) {
        for (engine::Graphic* g : pass.groups[pass.next]->items) DrawGraphic(g);
        // Renderers drawn after the group must not be cut by its last mask.
        SetClip(nullptr);
        ++pass.next;
    }
}

void SceneRenderer::DrawRenderersBelow(CameraPass& pass, int layer) {
    const auto& renderers = *pass.renderers;
    // Stops at the first renderer on or above the layer and leaves the position in the pass, where
    // DrawAbove takes over. The list has to be sorted by layer for this to split it cleanly.
    for (; pass.ri < renderers.size() && renderers[pass.ri]->sortingLayerValue() < layer; ++pass.ri) {
        engine::Renderer* r = renderers[pass.ri];
        const engine::GameObject* go = r->gameObject;
        // The mask has one bit for each object layer: layer 5 is tested against 32. The & 31 keeps
        // the shift within an int.
        if (!go || (pass.cam->cullingMask & (1 << (go->layer & 31))) == 0) continue;
        DrawGroupsUpTo(pass, r->sortingLayerValue(), r->sortingOrder, false);
        DrawRenderer(*pass.cam, r);
    }
}

// Draws the clear, the backdrop and everything below the pieces. It runs with noting on to get a
// hash and again for real, so whatever affects the picture here must be hashed in the one branch
// as it is drawn in the other.
void SceneRenderer::DrawBottom(CameraPass& pass, const SDL_FRect& area, SDL_Color clearColour,
                               int piecesLayer) {
    // The first camera clears its part of the screen with its colour.
    const SpriteAtlas::Sprite* bg = backdrop.empty() ? nullptr : atlas.Find(backdrop);
    // An opaque backdrop covers the whole area, so filling it first would be wasted work.
    if (!bg || !bg->opaque) {
        if (noting) {
            NoteValue(clearColour);
            NoteValue(area);
        } else {
            // A clear is a plain fill: blending every pixel costs the software renderer dearly.
            SDL_SetRenderDrawColor(renderer, clearColour.r, clearColour.g, clearColour.b, 255);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_RenderFillRectF(renderer, &area);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        }
    }
    if (bg) {
        // Cover the area, keeping the picture's proportions.
        const float k = std::max(area.w / bg->width, area.h / bg->height);
        // The larger ratio fills both directions and the surplus hangs over evenly. An area of 540
        // by 960 with a square picture of 1000 gives k = 0.96, a width of 960 and an x of -210.
        const SDL_FRect dst{area.x + (area.w - bg->width * k) / 2, area.y + (area.h - bg->height * k) / 2,
                            bg->width * k, bg->height * k};
        SDL_Texture* tex =
            atlas.Sized(*bg, static_cast<int>(std::lround(dst.w)), static_cast<int>(std::lround(dst.h)));
        if (!tex) tex = bg->texture;
        if (noting) {
            NoteValue(TextureId(tex));
            NoteValue(dst);
        } else {
            if (atlas.IsOpaque(tex)) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
            SDL_RenderCopyF(renderer, tex, nullptr, &dst);
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        }
    }
    if (piecesLayer <= 0) return;
    DrawRenderersBelow(pass, piecesLayer);
    // One layer down with the highest possible order takes in all groups below the pieces,
    // including those that follow the last renderer.
    DrawGroupsUpTo(pass, piecesLayer - 1, std::numeric_limits<int>::max(), false);
    // The caller may change the target next, so nothing of these layers may still be waiting.
    Flush();
}

// Makes the texture match the screen size, replacing one of another size. A fresh texture has no
// defined contents, so callers must mark what it held as no longer valid.
bool SceneRenderer::EnsureTarget(SDL_Texture*& t) {
    int w = 0, h = 0;
    if (t && (SDL_QueryTexture(t, nullptr, nullptr, &w, &h) != 0 || w != width || h != height)) {
        SDL_DestroyTexture(t);
        t = nullptr;
    }
    if (!t)
        t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    return t != nullptr;
}

// Brings the kept picture of the bottom layers up to date. On true, the picture is right and the
// pass stands just past those layers; on false, the caller has to rewind the pass and draw them
// itself.
bool SceneRenderer::KeepBottom(CameraPass& pass, const SDL_FRect& area, SDL_Color clearColour,
                               int piecesLayer, bool& redrawn) {
    redrawn = false;
    if (!bottom || bottomW != width || bottomH != height) {
        bottomValid = false;
        if (!EnsureTarget(bottom)) return false;
        bottomW = width;
        bottomH = height;
    }
    SDL_Texture* before = SDL_GetRenderTarget(renderer);
    const int drawnBefore = drawn;
    // What is waiting was meant to be drawn, so it goes out before noting would swallow it.
    Flush();
    // First only noted: an unchanged hash means the kept picture still shows these layers.
    noting = true;
    noted = 14695981039346656037ull;
    NoteValue(width);
    NoteValue(height);
    NoteValue(clearColour);
    DrawBottom(pass, area, clearColour, piecesLayer);
    noting = false;
    if (bottomValid && noted == bottomHash) {
        // The noting run has already moved the pass and the count forward as a real one would, so
        // drawing can go on from here.
        bottomReused = true;
        return true;
    }
    // The noting run used up the pass, so it is rewound before the same layers are drawn for real.
    pass.ri = 0;
    pass.next = 0;
    drawn = drawnBefore;
    if (SDL_SetRenderTarget(renderer, bottom) != 0) {
        bottomValid = false;
        return false;
    }
    SDL_SetRenderDrawColor(renderer, clearColour.r, clearColour.g, clearColour.b, 255);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    DrawBottom(pass, area, clearColour, piecesLayer);
    SDL_SetRenderTarget(renderer, before);
    bottomHash = noted;
    bottomValid = true;
    // Tells DrawKeptFrame that the kept full frame rests on an outdated bottom.
    redrawn = true;
    return true;
}

// The fallback for when the whole frame is not kept: the bottom layers may still come from their
// kept picture, and otherwise they are drawn straight to the screen.
void SceneRenderer::DrawFirstCameraBottom(CameraPass& pass, int piecesLayer) {
    const engine::Rect pr = pass.cam->pixelRect();
    const SDL_Color clearColour = ToSdlColor(pass.cam->backgroundColor);
    const SDL_FRect area{pr.x, height - pr.y - pr.height, pr.width, pr.height};
    // The software renderer blends pixel by pixel, so layers that look the same as last frame are
    // copied from one kept picture. It must cover the screen, which the clear makes opaque.
    const bool covers =
        area.x <= 0.f && area.y <= 0.f && area.x + area.w >= width && area.y + area.h >= height;
    const bool keep = software && bottomCacheOn && piecesLayer > 0 && covers && width > 0 && height > 0 &&
                      SDL_RenderTargetSupported(renderer);
    const int drawnBefore = drawn;
    bool redrawn = false;
    if (keep && KeepBottom(pass, area, clearColour, piecesLayer, redrawn)) {
        const SDL_Rect all{0, 0, width, height};
        SDL_SetTextureBlendMode(bottom, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer, bottom, &all, &all);
        return;
    }
    // KeepBottom may have given up after its noting run, which leaves the pass and the count moved
    // on.
    pass.ri = 0;
    pass.next = 0;
    drawn = drawnBefore;
    DrawBottom(pass, area, clearColour, piecesLayer);
}

// Starts one drawing call and says whether to carry it out. A replay looks up the recorded
// decision by counting, so it counts skipped calls too; calls beyond the list are drawn. Recording
// gives each call a fresh hash that begins with the clip, because the same shape under another
// mask looks different.
bool SceneRenderer::OpBegin() {
    if (replaying) {
        const size_t k = replayAt++;
        return replayAll || k >= ops.size() || ops[k].draw;
    }
    if (recording) {
        noted = 14695981039346656037ull;
        NoteValue(clipOn);
        if (clipOn) NoteValue(clipRect);
    }
    return true;
}

void SceneRenderer::OpEnd(SDL_Rect box) {
    if (!recording) return;
    // Trimmed to the mask and the screen, so a change in a hidden part does not cause a redraw. A
    // call that is wholly hidden keeps its entry with an empty box, which holds the numbering
    // together.
    if (clipOn && !SDL_IntersectRect(&box, &clipRect, &box)) box = {0, 0, 0, 0};
    const SDL_Rect screen{0, 0, width, height};
    if (!SDL_IntersectRect(&box, &screen, &box)) box = {0, 0, 0, 0};
    ops.push_back({noted, box, false});
}

// Draws everything from where the passes stand, camera by camera, and then the overlay. The kept
// frame runs this once to record and again to draw, so it must take the same path both times for
// the same scene.
void SceneRenderer::DrawAbove(std::vector<CameraPass>& passes, const std::vector<engine::Graphic*>& overlay) {
    for (CameraPass& pass : passes) {
        const auto& renderers = *pass.renderers;
        for (; pass.ri < renderers.size(); ++pass.ri) {
            engine::Renderer* r = renderers[pass.ri];
            const engine::GameObject* go = r->gameObject;
            if (!go || (pass.cam->cullingMask & (1 << (go->layer & 31))) == 0) continue;
            DrawGroupsUpTo(pass, r->sortingLayerValue(), r->sortingOrder, false);
            DrawRenderer(*pass.cam, r);
        }
        // Groups sorted above the last renderer are still waiting and are drawn here.
        DrawGroupsUpTo(pass, 0, 0, true);
    }
    for (engine::Graphic* g : overlay) DrawGraphic(g);
    SetClip(nullptr);
    Flush();
}

namespace {

// Adds a changed area, joining it with those it touches or nearly touches; many become one.
void AddDamage(std::vector<SDL_Rect>& damage, SDL_Rect r) {
    if (r.w <= 0 || r.h <= 0) return;
    constexpr int kNear = 16;
    // Joining makes the area larger, so it may now reach others already passed; the search starts
    // over until nothing is near. Boxes of 10 at x = 0 and x = 20 lie within 16 pixels and become
    // one of 30.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < damage.size(); ++i) {
            const SDL_Rect grown{damage[i].x - kNear, damage[i].y - kNear, damage[i].w + 2 * kNear,
                                 damage[i].h + 2 * kNear};
            if (!SDL_HasIntersection(&grown, &r)) continue;
            SDL_UnionRect(&damage[i], &r, &r);
            damage.erase(damage.begin() + static_cast<long>(i));
            joined = true;
            break;
        }
    }
    damage.push_back(r);
    // With many small areas the copies and checks add up, so more than 12 collapse into one box
    // around them all.
    if (damage.size() > 12) {
        for (const SDL_Rect& d : damage) SDL_UnionRect(&d, &r, &r);
        damage.assign(1, r);
    }
}

bool SameOp(const SDL_Rect& a, uint64_t ha, const SDL_Rect& b, uint64_t hb) {
    return ha == hb && a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

}  // namespace

// Draws the frame by repairing last frame's picture where it changed. False means that the frame
// is still to be drawn, with the pass and count rewound if they had moved. True means the screen
// is complete, even when the repair failed and the frame was drawn the usual way.
bool SceneRenderer::DrawKeptFrame(std::vector<CameraPass>& passes,
                                  const std::vector<engine::Graphic*>& overlay, int piecesLayer) {
    if (!software || !bottomCacheOn || !frameCacheOn || passes.empty() || width <= 0 || height <= 0 ||
        !SDL_RenderTargetSupported(renderer))
        return false;
    CameraPass& first = passes.front();
    const engine::Rect pr = first.cam->pixelRect();
    const SDL_Color clearColour = ToSdlColor(first.cam->backgroundColor);
    const SDL_FRect area{pr.x, height - pr.y - pr.height, pr.width, pr.height};
    // The kept pictures cover the whole screen, so a first camera that leaves part of it free
    // cannot use them.
    if (area.x > 0.f || area.y > 0.f || area.x + area.w < width || area.y + area.h < height) return false;
    if (!EnsureKeptTargets()) return false;
    const int drawnBefore = drawn;
    bool bottomRedrawn = false;
    if (!KeepBottom(first, area, clearColour, piecesLayer, bottomRedrawn)) {
        first.ri = first.next = 0;
        drawn = drawnBefore;
        return false;
    }
    // A copy of where things stand after the bottom layers; the recording and each later run of
    // the calls above must start from the same point.
    const AfterBottom start{passes, drawn};

    RecordAbove(passes, overlay);
    const int drawnAll = drawn;

    std::vector<SDL_Rect> damage;
    // The recorded calls cover just what lies above the bottom layers, so a redrawn bottom shows
    // up in none of them and forces a full redraw.
    bool whole = bottomRedrawn || !lastValid || madePicture;
    if (!whole) whole = FindDamage(damage);
    redrawnShare = whole ? 1.f : 0.f;
    for (Op& op : ops) {
        op.draw = whole;
        // A call is drawn when it reaches into at least one changed area, even if it has not
        // changed itself, because its pixels there are painted over.
        for (const SDL_Rect& d : damage) op.draw = op.draw || SDL_HasIntersection(&op.box, &d);
    }

    SDL_Texture* screen = SDL_GetRenderTarget(renderer);
    const bool ok = RedrawKept(passes, overlay, start, damage, whole);
    SDL_SetRenderTarget(renderer, screen);
    drawn = drawnAll;
    const SDL_Rect all{0, 0, width, height};
    if (!ok) {
        // Drawn as usual this once; the next frame starts the kept one afresh.
        lastValid = false;
        lastOps.clear();
        // The recording has moved the passes to their end, so they go back to the point after the
        // bottom layers.
        passes = start.passes;
        drawn = start.drawn;
        CopyKept(bottom, all);
        DrawAbove(passes, overlay);
        redrawnShare = 1.f;
        return true;
    }
    CopyKept(last, all);
    // This frame's calls become the ones the next frame is compared with. That is right only once
    // the kept picture shows them, hence after the redraw.
    lastOps.swap(ops);
    lastValid = true;
    return true;
}

bool SceneRenderer::EnsureKeptTargets() {
    int w = 0, h = 0;
    const bool sized =
        last && SDL_QueryTexture(last, nullptr, nullptr, &w, &h) == 0 && w == width && h == height;
    // Decided before EnsureTarget replaces a texture of the wrong size, since the new one would
    // hold no frame. The scratch texture needs no such mark: its areas are filled anew before use.
    if (!sized) lastValid = false;
    return EnsureTarget(last) && EnsureTarget(scratch);
}

void SceneRenderer::RecordAbove(std::vector<CameraPass>& passes,
                                const std::vector<engine::Graphic*>& overlay) {
    Flush();
    // Replay starts with the same cleared clip. If the two began differently, SetClip could flush
    // at other moments and the calls would no longer line up.
    clipOn = false;
    clipRect = {0, 0, 0, 0};
    ops.clear();
    madePicture = false;
    // Noting keeps anything from being drawn, while recording splits the hashes into separate
    // calls.
    recording = noting = true;
    DrawAbove(passes, overlay);
    recording = noting = false;
}

// Fills in the changed areas and returns true when drawing the whole frame is the better choice.
// On a screen of 540 by 960 that is above 259200 changed pixels.
bool SceneRenderer::FindDamage(std::vector<SDL_Rect>& damage) const {
    AddChangedCalls(damage);
    const SDL_Rect screen{0, 0, width, height};
    double changed = 0;
    for (SDL_Rect& d : damage) {
        if (!SDL_IntersectRect(&d, &screen, &d)) d = {0, 0, 0, 0};
        changed += static_cast<double>(d.w) * d.h;
    }
    // Past about half the screen, drawing it all at once costs less than the copies around parts.
    return changed > 0.5 * width * height;
}

void SceneRenderer::AddChangedCalls(std::vector<SDL_Rect>& damage) const {
    // Calls matched in order (all of them when the count held, else the same ones at the start and
    // the end) that are unchanged draw the same pixels in the same order wherever no changed call
    // reaches.
    if (ops.size() == lastOps.size()) {
        for (size_t i = 0; i < ops.size(); ++i)
            if (!SameOp(ops[i].box, ops[i].hash, lastOps[i].box, lastOps[i].hash)) {
                // Both places count: the new one must be painted, and the old one cleared of what
                // stood there.
                AddDamage(damage, ops[i].box);
                AddDamage(damage, lastOps[i].box);
            }
        return;
    }
    size_t head = 0, tail = 0;
    const size_t n = std::min(ops.size(), lastOps.size());
    while (head < n && SameOp(ops[head].box, ops[head].hash, lastOps[head].box, lastOps[head].hash)) ++head;
    // The limit keeps a call from being matched from both ends. With A B C D before and A B X C D
    // now, head is 2 and tail is 2, so just X is marked as changed.
    while (tail < n - head &&
           SameOp(ops[ops.size() - 1 - tail].box, ops[ops.size() - 1 - tail].hash,
                  lastOps[lastOps.size() - 1 - tail].box, lastOps[lastOps.size() - 1 - tail].hash))
        ++tail;
    for (size_t i = head; i + tail < ops.size(); ++i) AddDamage(damage, ops[i].box);
    for (size_t i = head; i + tail < lastOps.size(); ++i) AddDamage(damage, lastOps[i].box);
}

// Brings the kept frame up to date, either whole or within the changed areas. False means it can
// no longer be relied on, and the caller then starts it afresh.
bool SceneRenderer::RedrawKept(std::vector<CameraPass>& passes, const std::vector<engine::Graphic*>& overlay,
                               const AfterBottom& start, const std::vector<SDL_Rect>& damage, bool whole) {
    if (whole) {
        if (SDL_SetRenderTarget(renderer, last) != 0) return false;
        CopyKept(bottom, {0, 0, width, height});
        Replay(passes, overlay, start, true);
        return true;
    }
    // Nothing changed, so the kept frame already shows this one.
    if (damage.empty()) return true;
    // Each changed area from the bottom layers up, with every call that reaches into it drawn whole,
    // so that no call is cut where the area ends.
    if (SDL_SetRenderTarget(renderer, scratch) != 0) return false;
    for (const SDL_Rect& d : damage) CopyKept(bottom, d);
    Replay(passes, overlay, start, false);
    // A replay that met a different number of calls than were recorded may have skipped the wrong
    // ones, so its result is not used.
    if (replayAt != ops.size() || SDL_SetRenderTarget(renderer, last) != 0) return false;
    // Calls drawn whole may have spilled outside the areas on the scratch picture, where what lies
    // beneath them is missing; copying just the areas leaves that behind.
    for (const SDL_Rect& d : damage) CopyKept(scratch, d);
    double share = 0;
    for (const SDL_Rect& d : damage) share += static_cast<double>(d.w) * d.h;
    // The redrawn part of the screen: one area of 100 by 100 on 540 by 960 gives about 0.02.
    redrawnShare = static_cast<float>(share / (static_cast<double>(width) * height));
    return true;
}

// Runs the recorded stretch again from the saved point, drawing all of it or just the marked
// calls. The counter starts at 0 and is left standing afterwards, so that RedrawKept can compare
// it with the list.
void SceneRenderer::Replay(std::vector<CameraPass>& passes, const std::vector<engine::Graphic*>& overlay,
                           const AfterBottom& start, bool all) {
    passes = start.passes;
    drawn = start.drawn;
    clipOn = false;
    clipRect = {0, 0, 0, 0};
    SDL_RenderSetClipRect(renderer, nullptr);
    replaying = true;
    replayAll = all;
    replayAt = 0;
    DrawAbove(passes, overlay);
    replaying = replayAll = false;
}

void SceneRenderer::CopyKept(SDL_Texture* from, const SDL_Rect& r) {
    // Without blending the copy replaces what was there, so old pixels cannot show through.
    SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, from, &r, &r);
}

// Draws the world at the given pixel size and returns false when there is neither a camera nor a
// graphic to draw. The frame number rises before the caches are pruned, because their ages are
// measured from it.
bool SceneRenderer::Draw(int pixelW, int pixelH) {
    width = pixelW;
    height = pixelH;
    drawn = 0;
    ++frameNumber;
    PruneCaches();
    const auto cameras = engine::Camera::allCameras();
    const auto graphics = engine::Canvas::GraphicsInDrawOrder();
    if (cameras.empty() && graphics.empty()) return false;
    std::vector<engine::Graphic*> overlay;
    const std::vector<Group> cameraGroups = GroupByCamera(graphics, overlay);

    const auto renderers = engine::Renderer::DrawList();
    // Everything on the layers beneath the pieces (the page background, the board's cells) is drawn
    // first by the first camera.
    const auto& layerNames = engine::SortingLayer::layers();
    const bool haveChips =
        std::any_of(layerNames.begin(), layerNames.end(),
                    [](const engine::SortingLayer::Entry& e) { return e.name == "Chips"; });
    // Without that layer the value is 0, and then the bottom consists of just the clear and the
    // backdrop.
    const int piecesLayer = haveChips ? engine::SortingLayer::GetLayerValueFromName("Chips") : 0;
    bottomReused = false;
    redrawnShare = 1.f;
    std::vector<CameraPass> passes;
    for (const engine::Camera* cam : cameras) {
        // The passes hold pointers to the renderer list and the groups of this call, so they must
        // not outlive it, and neither list may change while they are in use.
        CameraPass& pass = passes.emplace_back(CameraPass{cam, {}, &renderers});
        for (const Group& gr : cameraGroups)
            if (gr.cam == cam) pass.groups.push_back(&gr);
    }
    if (!DrawKeptFrame(passes, overlay, piecesLayer)) {
        // The screen is about to show a frame that the kept picture missed, so that picture must
        // not serve as the base for the next one.
        lastValid = false;
        if (!passes.empty()) DrawFirstCameraBottom(passes.front(), piecesLayer);
        DrawAbove(passes, overlay);
    }
    return true;
}

}  // namespace app
