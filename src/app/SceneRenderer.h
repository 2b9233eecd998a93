#pragma once
// Draws what the world holds: for each camera the world renderers (sprites, lines, particles,
// world text) in the engine's draw order, with camera-mode canvases sorted among them by their
// sorting layer, then the overlay canvases on top (images and texts). Reads the scene only.
// On the software renderer the frame is kept as a picture and only the areas where a drawing call
// changed are drawn again, so an unchanged interface costs a copy.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/SpriteAtlas.h"
#include "app/TextRenderer.h"
#include "engine/Color.h"
#include "engine/Rect.h"
#include "engine/Transform.h"

namespace engine {
class BaseMeshEffect;
class Camera;
class GameObject;
class Canvas;
class Graphic;
class Image;
class LineRenderer;
class ParticleSystem;
class Renderer;
class SpriteRenderer;
class Text;
class TextMesh;
class TrailRenderer;
}  // namespace engine

namespace app {

class SceneRenderer {
  public:
    SceneRenderer(SDL_Renderer* renderer, SpriteAtlas& atlas, TextRenderer& text);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws one frame into the current target of size pixelW x pixelH. False when the scene has
    // nothing to draw with (no camera and no canvas), so the caller can show a backdrop.
    bool Draw(int pixelW, int pixelH);

    // A picture drawn over the first camera's clear colour, covering the screen (empty: none).
    void SetBackdrop(std::string sprite) { backdrop = std::move(sprite); }

    // Sprites, quads and text blocks drawn in the last frame (for the benchmark and the log).
    int DrawnItems() const { return drawn; }

    // Whether the layers beneath the pieces may be kept as one picture between frames (on by default;
    // only the software renderer ever uses it). Off draws everything each frame.
    void SetBottomCache(bool on) { bottomCacheOn = on; }
    // Whether the last frame copied the kept picture instead of drawing those layers.
    bool BottomFromCache() const { return bottomReused; }
    // Whether the whole frame may be kept as a picture too, redrawn only where a drawing call differs
    // from the last frame's (on by default; needs the bottom cache). Off draws the rest each frame.
    void SetFrameCache(bool on) { frameCacheOn = on; }
    // Share of the screen the last frame drew anew above the bottom layers: 1 for all of it, 0 when
    // the kept frame was copied as it was.
    float RedrawnShare() const { return redrawnShare; }

  private:
    struct Batch {
        SDL_Texture* texture = nullptr;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };

    // Screen pixels with the origin top-left from an engine screen point (origin bottom-left).
    SDL_FPoint ToSdl(engine::Vector2 p) const { return {p.x, static_cast<float>(height) - p.y}; }
    SDL_FPoint WorldToSdl(const engine::Camera& cam, const engine::Vector3& w) const;

    void DrawRenderer(const engine::Camera& cam, engine::Renderer* r);
    // How a piece's current animation bends its picture this frame.
    struct Motion {
        float sx = 1.f, sy = 1.f;  // scale
        float dx = 0.f, dy = 0.f;  // offset, in halves of the picture's size
        float rotation = 0.f;      // degrees, counter-clockwise
        float alpha = 1.f;
        float flash = 0.f;  // white added over the picture, 0..1
    };
    // The steps of Draw. Interface groups of a camera canvas, drawn among that camera's renderers.
    struct Group {
        const engine::Camera* cam;
        int layer, order;
        std::vector<engine::Graphic*> items;
    };
    // One camera's walk through its renderers and groups, in draw order.
    struct CameraPass {
        const engine::Camera* cam;
        std::vector<const Group*> groups;
        const std::vector<engine::Renderer*>* renderers;
        size_t next = 0;  // groups drawn
        size_t ri = 0;    // renderers drawn or passed
    };
    // One drawing call above the bottom layers, as recorded: a hash of what it drew and the pixels it
    // can touch. `draw`: needed by this frame's replay.
    struct Op {
        uint64_t hash;
        SDL_Rect box;
        bool draw;
    };
    void PruneCaches();
    // Graphics of camera canvases by camera and sorting; the overlay ones go to `overlay`.
    std::vector<Group> GroupByCamera(const std::vector<engine::Graphic*>& graphics,
                                     std::vector<engine::Graphic*>& overlay);
    void DrawGroupsUpTo(CameraPass& pass, int layer, int order, bool all);
    void DrawRenderersBelow(CameraPass& pass, int layer);
    // The clear or backdrop and what lies beneath the pieces, drawn or (while noting) hashed.
    void DrawBottom(CameraPass& pass, const SDL_FRect& area, SDL_Color clearColour, int piecesLayer);
    // DrawBottom through the kept picture where the software renderer can keep one.
    void DrawFirstCameraBottom(CameraPass& pass, int piecesLayer);
    // Makes `bottom` show the clear and the layers beneath the pieces, drawing into it only when their
    // calls changed (`redrawn`); false when no picture can be kept.
    bool KeepBottom(CameraPass& pass, const SDL_FRect& area, SDL_Color clearColour, int piecesLayer,
                    bool& redrawn);
    // What the cameras draw after the bottom layers, then the overlay.
    void DrawAbove(std::vector<CameraPass>& passes, const std::vector<engine::Graphic*>& overlay);
    // The frame through the kept one: the calls above the bottom layers recorded, compared with the
    // last frame's, and only those over a changed area drawn again. False when it cannot be kept.
    bool DrawKeptFrame(std::vector<CameraPass>& passes, const std::vector<engine::Graphic*>& overlay,
                       int piecesLayer);
    // The passes and the count of drawn items once the bottom layers are done, for each replay.
    struct AfterBottom {
        std::vector<CameraPass> passes;
        int drawn;
    };
    // The steps of DrawKeptFrame. `last` and `scratch` at the current size; a new size leaves no
    // kept frame.
    bool EnsureKeptTargets();
    // The calls above the bottom layers into `ops`, hashed, nothing drawn.
    void RecordAbove(std::vector<CameraPass>& passes, const std::vector<engine::Graphic*>& overlay);
    // Where this frame's calls differ from the last frame's, clipped to the screen; true when that
    // is so much that drawing all of it is cheaper.
    bool FindDamage(std::vector<SDL_Rect>& damage) const;
    void AddChangedCalls(std::vector<SDL_Rect>& damage) const;
    // Brings `last` up to this frame, all of it or the damaged areas; false when a target failed.
    bool RedrawKept(std::vector<CameraPass>& passes, const std::vector<engine::Graphic*>& overlay,
                    const AfterBottom& start, const std::vector<SDL_Rect>& damage, bool whole);
    // Draws the recorded calls again from `start`: all of them, or those marked to draw.
    void Replay(std::vector<CameraPass>& passes, const std::vector<engine::Graphic*>& overlay,
                const AfterBottom& start, bool all);
    // Copies an area of a kept picture to the same place in the current target, replacing it.
    void CopyKept(SDL_Texture* from, const SDL_Rect& r);
    // A drawing call starts: while recording its own hash begins; while replaying, false when the
    // call is not needed. OpEnd keeps a recorded call with the pixels it can touch.
    bool OpBegin();
    void OpEnd(SDL_Rect box);
    // A full-screen target texture of the current size, made again when the size changed.
    bool EnsureTarget(SDL_Texture*& t);
    // How a picture moves with the clip its object shows (a piece landing, hinting, dying).
    Motion PieceMotion(const engine::SpriteRenderer& s);
    void DrawSprite(const engine::Camera& cam, const engine::SpriteRenderer& s);
    void DrawLine(const engine::Camera& cam, const engine::LineRenderer& l);
    void DrawTrail(const engine::Camera& cam, const engine::TrailRenderer& t);
    // A strip through screen points with per-point half widths and colours; texture along it.
    void DrawStrip(const std::vector<SDL_FPoint>& p, const std::vector<float>& halfWidth,
                   const std::vector<SDL_Color>& colour, SDL_Texture* tex);
    void DrawParticles(const engine::Camera& cam, const engine::ParticleSystem& p);
    void DrawTextMesh(const engine::Camera& cam, const engine::TextMesh& t);
    void DrawGraphic(engine::Graphic* g);
    void DrawImage(const engine::Image& img, const SDL_FPoint corners[4], SDL_Color c);
    void DrawUiText(const engine::Text& t, const SDL_FPoint corners[4], SDL_Color c);

    // A grid of quads over the parallelogram corners (bottom-left, top-left, top-right,
    // bottom-right): xs/ys are fractions across it, us/vs the matching texture coordinates.
    void EmitGrid(SDL_Texture* tex, const SDL_FPoint corners[4], const std::vector<float>& xs,
                  const std::vector<float>& us, const std::vector<float>& ys, const std::vector<float>& vs,
                  SDL_Color c);
    // EmitGrid's two ways: upright rectangles as copies and fills, the rest as textured triangles.
    void EmitUprightGrid(SDL_Texture* tex, const SDL_FPoint corners[4], const std::vector<float>& xs,
                         const std::vector<float>& us, const std::vector<float>& ys,
                         const std::vector<float>& vs, SDL_Color c);
    void EmitTriangleGrid(SDL_Texture* tex, const SDL_FPoint corners[4], const std::vector<float>& xs,
                          const std::vector<float>& us, const std::vector<float>& ys,
                          const std::vector<float>& vs, SDL_Color c);
    // Sets the texture's (or the fill's) colour for the patches, or notes it; returns the texture's
    // size. EndPatches puts the texture back as the atlas shares it.
    SDL_Point BeginPatches(SDL_Texture* tex, SDL_Color c, bool copyOnly);
    void EndPatches(SDL_Texture* tex, bool copyOnly);
    // One upright patch between rounded screen corners p0 and p1 with texture coordinates uv0, uv1.
    void EmitPatch(SDL_Texture* tex, SDL_Point texSize, SDL_FPoint p0, SDL_FPoint p1, SDL_FPoint uv0,
                   SDL_FPoint uv1);
    // A nine-slice (or plain) picture over the corners; borders in the picture's own units, size the
    // corners' extent in the same units.
    void EmitSliced(const SpriteAtlas::Sprite& s, const SDL_FPoint corners[4], engine::Vector2 size,
                    SDL_Color c, bool tiled);
    // A sliced or tiled picture put together once at the size it is drawn at, so that each frame
    // copies one picture instead of stretching its patches; null until that size has held for a
    // few frames (or where it cannot be made).
    SDL_Texture* Composed(const SpriteAtlas::Sprite& s, const SDL_FPoint corners[4], engine::Vector2 size,
                          bool tiled, const std::vector<float>& xs, const std::vector<float>& us,
                          const std::vector<float>& ys, const std::vector<float>& vs);
    // The texture to draw a whole picture with over the corners: one rastered at the size it is
    // drawn at when the corners are upright and such a raster is ready, else the shared one.
    SDL_Texture* TextureFor(const SpriteAtlas::Sprite& s, const SDL_FPoint corners[4]);
    void EmitRadial(SDL_Texture* tex, const SDL_FPoint corners[4], float amount, int method, int origin,
                    bool clockwise, SDL_Color c);
    void Push(SDL_Texture* tex, const SDL_Vertex* v, int nv, const int* idx, int ni);
    void Flush();
    void SetClip(const engine::Rect* clip);
    // While noting, draw calls go into a running hash instead of to the renderer.
    void Note(const void* data, size_t size);
    template <class T>
    void NoteValue(const T& v) {
        Note(&v, sizeof v);
    }
    void DrawText(std::string_view s, const SDL_FRect& box, const TextStyle& st, float angle);

    SDL_Renderer* renderer;
    SpriteAtlas& atlas;
    TextRenderer& text;
    int width = 0, height = 0;
    Batch batch;
    bool clipOn = false;
    SDL_Rect clipRect{0, 0, 0, 0};
    int drawn = 0;
    std::string backdrop;
    // When each piece's current clip started, as seen from here (the piece does not say).
    struct ClipTrack {
        std::string clip;
        double start = 0.0;
        bool playing = false;
        long frame = 0;
    };
    std::unordered_map<int, ClipTrack> clipTracks;
    long frameNumber = 0;
    struct ComposedPicture {
        SDL_Texture* texture = nullptr;
        long lastFrame = -10;
        int streak = 0;
        bool failed = false;
    };
    static constexpr size_t kMaxComposed = 300;
    std::unordered_map<std::string, ComposedPicture> composed;  // by picture, drawn size and slicing
    // The layers beneath the pieces as one opaque picture, and the hash of the calls that drew it.
    bool software = false;
    // The colour effect of the graphic being drawn (a gradient), if it has one.
    const engine::BaseMeshEffect* meshEffect = nullptr;
    SDL_Color Tinted(SDL_Color col, float fx, float fy) const;
    bool bottomCacheOn = true;
    bool bottomReused = false;
    bool noting = false;
    uint64_t noted = 0;
    SDL_Texture* bottom = nullptr;
    int bottomW = 0, bottomH = 0;
    uint64_t bottomHash = 0;
    bool bottomValid = false;
    // The kept frame: `last` as the screen showed it, `scratch` where changed areas are drawn again
    // from the bottom layers before they are copied into it.
    bool frameCacheOn = true;
    SDL_Texture* last = nullptr;
    SDL_Texture* scratch = nullptr;
    bool lastValid = false;
    bool recording = false, replaying = false, replayAll = false;
    bool madePicture = false;  // a tinted sliced picture was put together while recording
    size_t replayAt = 0;
    std::vector<Op> ops, lastOps;
    float redrawnShare = 1.f;
    // Textures are noted by a number never given twice, not by address: a texture made after another
    // was dropped can get its address, and a kept picture would still seem to show it.
    std::unordered_map<SDL_Texture*, uint64_t> composedSerials;
    uint64_t lastComposedSerial = 0;
    uint64_t TextureId(SDL_Texture* t) const;
};

SDL_Color ToSdlColor(const engine::Color& c, float alphaScale = 1.f);

}  // namespace app
