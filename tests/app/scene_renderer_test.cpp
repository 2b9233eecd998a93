// The renderer drawing small scenes into a software target, checked pixel by pixel.
#include <gtest/gtest.h>

#if ZF_HAVE_SDL
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "SoftwareTarget.h"
#include "app/SceneRenderer.h"
#include "app/SpriteAtlas.h"
#include "app/TextRenderer.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/CanvasScaler.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/LineRenderer.h"
#include "engine/RectMask2D.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/SortingLayer.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/World.h"

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// Builds small worlds of sprites, lines and canvases, draws them into a 270 x 480 picture in
// memory and reads pixels back. A test makes its objects with the Make helpers and calls Frame,
// which steps the world, fills the target with magenta and draws; a change to an object shows only
// after another Frame. The camera sees 10 units of height, so a world unit is 48 pixels, while
// four canvas units make one pixel. The last test draws with two renderers of its own choosing
// instead, to compare kept layers with fresh ones.
constexpr int W = 270, H = 480;  // a quarter of the reference screen

using rendertest::Rgb;

class SceneRendererTest : public rendertest::SoftwareTarget {
  protected:
    SceneRendererTest() : SoftwareTarget(W, H) {}
    void SetUp() override {
        SoftwareTarget::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // scene would be built on a renderer that may not exist.
        if (HasFatalFailure()) return;
        scene = std::make_unique<app::SceneRenderer>(renderer, atlas, text);
    }
    void TearDown() override {
        // The scene was built on the base's renderer, atlas and text, so it goes before the base
        // tears down.
        scene.reset();
        SoftwareTarget::TearDown();
    }

    // A camera 10 units tall (5 either side of the middle) clearing to pure black.
    engine::Camera* MakeCamera() {
        auto* go = world->CreateGameObject("Main Camera");
        go->tag = "MainCamera";
        go->transform->localPosition = {0, 0, -10};
        auto* cam = go->AddComponent<engine::Camera>();
        cam->orthographicSize = 5.f;
        cam->backgroundColor = Color(0, 0, 0, 1);
        return cam;
    }
    engine::SpriteRenderer* MakeSprite(const char* sprite, Vector3 at, float scale,
                                       const char* layer = "Chips", int order = 0) {
        auto* go = world->CreateGameObject(sprite);
        go->transform->localPosition = at;
        go->transform->localScale = Vector3(scale);
        auto* s = go->AddComponent<engine::SpriteRenderer>();
        s->sprite = sprite;
        s->sortingLayerName = layer;
        s->sortingOrder = order;
        return s;
    }
    engine::Canvas* MakeCanvas() {
        auto* go = world->CreateGameObject("Canvas");
        auto* c = go->AddComponent<engine::Canvas>();
        go->AddComponent<engine::CanvasScaler>();
        return c;
    }
    // The step comes first so that the world has moved on before it is drawn. Draw's answer is
    // kept in drew, because a picture left magenta may mean either that nothing was visible or
    // that there was nothing to draw with.
    void Frame() {
        world->Step(1.f / 60.f);
        SDL_SetRenderDrawColor(renderer, 255, 0, 255, 255);  // anything not drawn shows as magenta
        SDL_RenderClear(renderer);
        drew = scene->Draw(W, H);
    }
    void Save(const char* name) const { IMG_SavePNG(target, name); }  // for looking at a failure

    std::unique_ptr<app::SceneRenderer> scene;
    bool drew = false;
};

TEST_F(SceneRendererTest, EveryPictureLoads) {
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::string(ZF_DEFAULT_ASSETS_DIR) + "/sprites"))
        files += e.path().extension() == ".svg";
    // The count is held against the SVG files in the folder, so a picture that fails to load is
    // missed even if no name below asks for it.
    EXPECT_EQ(atlas.Count(), files);
    for (const char* name :
         {"chip_red", "chip_orange", "chip_yellow", "chip_green", "chip_blue", "chip_purple", "cell_0",
          "cell_1", "wall", "warp", "sugar_drop", "sugar", "stone", "cursor"}) {
        const auto* s = atlas.Find(name);
        // Stops here on a missing picture, since the next line reads through the pointer.
        ASSERT_NE(s, nullptr) << name;
        EXPECT_GT(s->pixelWidth, 0);
    }
}

TEST_F(SceneRendererTest, NothingToDrawWithSaysSoAndTouchesNothing) {
    Frame();
    // With neither a camera nor a canvas in the world, Draw returns false and must leave the
    // magenta as it was.
    EXPECT_FALSE(drew);
    const Rgb p = At(W / 2, H / 2);
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.b, 255);
}

TEST_F(SceneRendererTest, SpriteAppearsWhereTheCameraSeesItAtItsOwnSize) {
    MakeCamera();
    // A cell picture is 1.6 units; scaled by 0.875 it spans 1.4 units = 67 pixels.
    MakeSprite("cell_0", {2.f, 0.f, 0.f}, 0.875f);
    Frame();
    ASSERT_TRUE(drew);
    // Two units are 96 pixels, so the sprite's centre is at column 135 + 96 = 231.
    const int cx = W / 2 + static_cast<int>(2.f * H / 10.f);  // 48 pixels per unit
    const Rgb in = At(cx, H / 2);
    EXPECT_GT(in.b, 80) << "cell colour expected at the sprite's centre";
    // The sprite begins 2 - 0.7 = 1.3 units, about 62 pixels, to the right of the origin, so only
    // the camera's black can be here.
    const Rgb bg = At(W / 2, H / 2);
    EXPECT_EQ(bg.r + bg.g + bg.b, 0) << "camera background expected at the world origin";
    // 33.6 is cut to 33. The probes at columns 260 and 268 lie on either side of the sprite's edge
    // near 264.6, and both are still inside the 270 pixel target.
    const int half = static_cast<int>(0.7f * 48.f);  // half of 1.4 units
    EXPECT_GT(At(cx + half - 4, H / 2).b, 80);
    EXPECT_EQ(At(cx + half + 4, H / 2).b, 0);
}

TEST_F(SceneRendererTest, SortingDecidesWhichPieceIsOnTop) {
    MakeCamera();
    struct Case {
        int redOrder, blueOrder;
        const char* redLayer;
        const char* blueLayer;
        bool redOnTop;
    } cases[] = {
        {1, 0, "Chips", "Chips", true},
        {0, 1, "Chips", "Chips", false},
        {5, 0, "Slots", "Chips", false},  // the layer counts before the order
        {0, 9, "UI", "Chips", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.redLayer << c.redOrder << " vs " << c.blueLayer << c.blueOrder);
        auto* red = MakeSprite("chip_red", {0, 0, 0}, 1.3f, c.redLayer, c.redOrder);
        auto* blue = MakeSprite("chip_blue", {0, 0, 0}, 1.3f, c.blueLayer, c.blueOrder);
        Frame();
        const Rgb p = At(W / 2, H / 2 - 10);
        // Both pieces lie on the same spot, so whichever of red and blue is stronger tells which
        // was drawn last.
        EXPECT_EQ(p.r > p.b, c.redOnTop) << p.r << "," << p.g << "," << p.b;
        // Both go before the next case; otherwise an earlier pair could still cover the spot being
        // read.
        world->DestroyImmediate(red->gameObject);
        world->DestroyImmediate(blue->gameObject);
    }
}

TEST_F(SceneRendererTest, CullingMaskAndTint) {
    auto* cam = MakeCamera();
    auto* s = MakeSprite("cell_1", {0, 0, 0}, 0.875f);
    s->gameObject->layer = 3;
    // Clears bit 3 alone, so the camera sees every layer but the sprite's.
    cam->cullingMask = ~(1 << 3);
    Frame();
    EXPECT_EQ(At(W / 2, H / 2).b, 0) << "a layer the camera does not see is not drawn";
    // -1 has every bit set and makes the sprite's layer visible again; without it the transparency
    // check would pass for the wrong reason.
    cam->cullingMask = -1;
    s->color = Color(1, 1, 1, 0);
    Frame();
    EXPECT_EQ(At(W / 2, H / 2).b, 0) << "a fully transparent sprite is not drawn";
    // Tinting multiplies channel by channel: a pixel of (80, 100, 200) becomes (80, 0, 0). Some
    // red must remain, which shows that the sprite was drawn at all.
    s->color = Color(1, 0, 0, 1);
    Frame();
    const Rgb tinted = At(W / 2, H / 2);
    EXPECT_GT(tinted.r, 20);
    EXPECT_EQ(tinted.b, 0) << "the tint multiplies the picture";
}

TEST_F(SceneRendererTest, OverlayInterfaceDrawsAboveTheWorldAndFillsAsAsked) {
    MakeCamera();
    // The sprite gets the "UI" layer and a high order, yet the overlay canvas must still cover it:
    // sorting among sprites does not lift them above the interface.
    MakeSprite("chip_red", {0, 0, 0}, 1.3f, "UI", 100);
    auto* canvas = MakeCanvas();
    // Canvas units: the reference 1080 x 1920, drawn at a quarter.
    auto* rt = MakeRect(canvas->transform(), 340, 760, 400, 400);
    // 400 units from 340 and 760 put the image's middle at 540, 960, the middle of the canvas. On
    // the target it is 100 pixels square, so probes 20 pixels from the middle are well inside.
    auto* img = rt->gameObject->AddComponent<engine::Image>();
    img->color = Color(0, 1, 0, 1);
    Frame();
    Rgb p = At(W / 2, H / 2);
    EXPECT_GT(p.g, 200);
    EXPECT_LT(p.r, 30);
    img->type = engine::ImageType::Filled;
    img->fillMethod = engine::FillMethod::Horizontal;
    // Half of a horizontal fill ends at the middle column, 135: column 115 is filled and 155 is
    // not.
    img->SetFillAmount(0.5f);
    Frame();
    EXPECT_GT(At(W / 2 - 20, H / 2).g, 200) << "left half filled";
    // The world behind shows through the unfilled half, so the check is only that the strong green
    // is gone.
    EXPECT_LT(At(W / 2 + 20, H / 2).g, 200) << "right half not";
    img->fillMethod = engine::FillMethod::Radial360;
    img->fillOrigin = 2;  // from the top, clockwise: the right half first
    // Half a turn clockwise from the top sweeps the right side and stops at the bottom, so the
    // left side stays empty.
    img->SetFillAmount(0.5f);
    Frame();
    EXPECT_GT(At(W / 2 + 20, H / 2 + 20).g, 200);
    EXPECT_LT(At(W / 2 - 20, H / 2 + 20).g, 200);
}

TEST_F(SceneRendererTest, MaskClipsItsChildren) {
    auto* canvas = MakeCanvas();
    // 540 canvas units are 135 pixels. The child below is twice as wide as the mask, so its right
    // half has to be cut away.
    auto* mask = MakeRect(canvas->transform(), 0, 0, 540, 1920);  // the left half of the screen
    mask->gameObject->AddComponent<engine::RectMask2D>();
    auto* rt = MakeRect(mask->transform(), 0, 0, 1080, 1920);
    rt->gameObject->AddComponent<engine::Image>()->color = Color(0, 0, 1, 1);
    Frame();
    EXPECT_GT(At(W / 4, H / 2).b, 200);
    // The image and the magenta are both full of blue, so red and green tell them apart. There is
    // no camera in this test, so nothing has painted a background over the magenta.
    EXPECT_EQ(At(3 * W / 4, H / 2).g, 0);
    EXPECT_EQ(At(3 * W / 4, H / 2).r, 255) << "outside the mask nothing is drawn";
}

TEST_F(SceneRendererTest, LineAcrossTheScreen) {
    MakeCamera();
    auto* go = world->CreateGameObject("Line");
    auto* l = go->AddComponent<engine::LineRenderer>();
    l->SetPositions({{-3, 1, 0}, {3, 1, 0}});
    l->startWidth = l->endWidth = 0.25f;
    l->startColor = l->endColor = Color(1, 1, 0, 1);
    Frame();
    // World y 1 is 48 pixels above the middle and is read at H / 2 + 48, so rows count upwards
    // here.
    const Rgb on = At(W / 2, H / 2 + 48);
    EXPECT_GT(on.r, 200);
    EXPECT_GT(on.g, 200);
    // A width of 0.25 units is 12 pixels, 6 on either side of the line, so 12 pixels away only the
    // black background is left.
    EXPECT_EQ(At(W / 2, H / 2 + 48 + 12).r, 0);
}

TEST_F(SceneRendererTest, InterfaceTextIsDrawnInItsRectangle) {
    auto* canvas = MakeCanvas();
    // At a quarter of the size, the rectangle from 1600 to 1800 covers rows 400 to 449, the band
    // the count below calls inside.
    auto* rt = MakeRect(canvas->transform(), 0, 1600, 1080, 200);
    auto* t = rt->gameObject->AddComponent<engine::Text>();
    t->text = "Moves 25";
    t->fontSize = 120;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->color = Color(1, 1, 1, 1);
    Frame();
    int inked = 0, outside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Rgb p = At(x, y);
            // The magenta background has no green, so only the white text can pass this test.
            const bool white = p.r > 200 && p.g > 200 && p.b > 200;
            if (!white) continue;
            if (y >= 400 && y < 450)
                ++inked;
            else
                ++outside;
        }
    EXPECT_GT(inked, 200);
    // A single white pixel outside the band fails, so text that is too tall or misplaced is
    // caught.
    EXPECT_EQ(outside, 0);
}

// A sliced panel at fractional positions and sizes: its patches meet, so no column or row of the
// background shows through between them.
TEST_F(SceneRendererTest, SlicedPatchesMeetWithoutAGap) {
    auto* canvas = MakeCanvas();
    struct Case {
        float x, y, w, h;
    };
    // Canvas units are four to a pixel here, so these edges all fall between pixels.
    for (const Case k : {Case{101.f, 303.f, 517.f, 409.f}, Case{102.f, 301.f, 606.f, 387.f},
                         Case{99.f, 298.f, 701.f, 455.f}}) {
        auto* rt = MakeRect(canvas->transform(), k.x, k.y, k.w, k.h);
        auto* img = rt->gameObject->AddComponent<engine::Image>();
        img->sprite = "panel";
        img->type = engine::ImageType::Sliced;
        // The first frame stretches the patches; once the size has held a few frames the picture
        // is put together at that size and copied whole. Neither may leave a seam.
        const int x0 = static_cast<int>(k.x / 4), x1 = static_cast<int>((k.x + k.w) / 4);
        // Edges are cut to whole pixels. The first case spans columns 25 to 153 and rows 75 to
        // 177.
        const int y0 = static_cast<int>(k.y / 4), y1 = static_cast<int>((k.y + k.h) / 4);
        std::vector<Rgb> stretched;
        for (int frame = 0; frame < 5; ++frame) {
            Frame();
            ASSERT_TRUE(drew);
            // The whole picture looks as its stretched patches did: same colours, same alpha.
            int differ = 0;
            // i advances with x in the same order in which the first frame was stored, so it names
            // the same pixel in stretched.
            for (int y = y0, i = 0; y < y1; ++y)
                for (int x = x0; x < x1; ++x, ++i) {
                    const Rgb p = At(x, y);
                    if (frame == 0) {
                        stretched.push_back(p);
                        continue;
                    }
                    const Rgb q = stretched[static_cast<size_t>(i)];
                    // A pixel differs when its most changed channel moves by more than 24, which
                    // lets small rounding differences pass.
                    differ += std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}) > 24;
                }
            // Up to 2 percent of the area may differ: the first case has 129 x 103 = 13287 pixels,
            // so fewer than 265 are accepted.
            EXPECT_LT(differ, (x1 - x0) * (y1 - y0) / 50) << "frame " << frame << " for w " << k.w;
            // Magenta is the colour Frame clears with, so finding it inside the panel means that
            // no patch covered that pixel.
            auto magenta = [](Rgb p) { return p.r == 255 && p.g == 0 && p.b == 255; };
            const int midY = static_cast<int>((k.y + k.h / 2) / 4),
                      midX = static_cast<int>((k.x + k.w / 2) / 4);
            // Across the middle, inside the rounded corners' reach.
            for (int x = static_cast<int>(k.x / 4) + 3; x < static_cast<int>((k.x + k.w) / 4) - 3; ++x)
                ASSERT_FALSE(magenta(At(x, midY)))
                    << "gap at column " << x << " for x " << k.x << " w " << k.w;
            // The same scan down the middle column, for gaps between the upper, middle and lower
            // patches. It starts and stops 4 rows inside the panel, clear of its edges.
            for (int y = static_cast<int>(k.y / 4) + 4; y < static_cast<int>((k.y + k.h) / 4) - 4; ++y)
                ASSERT_FALSE(magenta(At(midX, y))) << "gap at row " << y << " for y " << k.y << " h " << k.h;
        }
        // The panel is removed so that it does not lie beneath the next case and hide a gap there.
        engine::Destroy(rt->gameObject);
    }
}

// The layers beneath the pieces are kept as one picture between frames; what reaches the screen must
// match drawing everything anew, on frames that reuse the picture and on frames after a change.
TEST_F(SceneRendererTest, KeptBottomLayersMatchDrawingAfresh) {
    // The background is not black, so losing it from the kept picture would change the pixels.
    MakeCamera()->backgroundColor = Color(0.1f, 0.2f, 0.3f, 1);
    auto* tile = MakeSprite("cell_0", {-1.f, 0.5f, 0.f}, 1.f, "Slots");
    // At 0.6 alpha this cell mixes with the background; blending it a second time out of the kept
    // picture would give another colour.
    MakeSprite("cell_1", {1.f, 0.5f, 0.f}, 0.8f, "Slots")->color = Color(1, 1, 1, 0.6f);
    auto* strip = MakeSprite("cell_1", {0.f, -2.f, 0.f}, 1.f, "Slots", 1);
    strip->drawMode = engine::SpriteDrawMode::Tiled;
    // A cell picture is 1.6 units, so 4.3 by 1.2 is no whole number of tiles and the strip has to
    // cut some of them.
    strip->size = {4.3f, 1.2f};
    // The piece is on the default "Chips" layer, above "Slots", so it is drawn over the kept
    // picture and is no part of it.
    auto* piece = MakeSprite("chip_red", {-1.f, 0.5f, 0.f}, 0.9f);
    // The second renderer shares the target, atlas and text and sees the same world. With its
    // cache off it draws every layer anew, which makes it the reference.
    app::SceneRenderer fresh(renderer, atlas, text);
    fresh.SetBottomCache(false);
    // Clears to magenta before each drawing, so neither renderer can be helped by pixels the other
    // left on the shared target.
    auto pixels = [&](app::SceneRenderer& r) {
        SDL_SetRenderDrawColor(renderer, 255, 0, 255, 255);
        SDL_RenderClear(renderer);
        EXPECT_TRUE(r.Draw(W, H));
        const auto* p = static_cast<const uint32_t*>(target->pixels);
        // pitch is in bytes and a pixel has four, so pitch / 4 is the row length, padding
        // included.
        return std::vector<uint32_t>(p, p + target->pitch / 4 * H);
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        bool reused;
    };
    // The first frames also put the tiled strip together as one picture, which redraws the layers.
    std::vector<Step> steps;
    // Runs from 0 to the constant inclusive, one frame more than its value. These frames must
    // match in pixels too, but whether the layers were reused is not checked while the strip may
    // still be put together.
    for (int i = 0; i <= app::SpriteAtlas::kFramesBeforeSized; ++i) steps.push_back({"settling in", [] {}, false});
    // The steps build on each other: a change stays in place for those after it. The flag says
    // whether the bottom layers should come from the kept picture, which holds while only the
    // piece moves and fails once a cell or the camera's colour changes. "settled again" proves
    // that the picture made after such changes is used in its turn.
    steps.insert(steps.end(), {
        {"nothing moved", [] {}, true},
        {"only the piece moved", [&] { piece->transform()->localPosition = {1.f, 0.5f, 0.f}; }, true},
        {"a cell moved", [&] { tile->transform()->localPosition = {-1.5f, 1.f, 0.f}; }, false},
        {"a cell changed colour", [&] { tile->color = Color(0.5f, 1, 0.5f, 1); }, false},
        {"a cell went away", [&] { tile->color = Color(1, 1, 1, 0); }, false},
        {"settled again", [] {}, true},
        {"the camera's colour changed", [&] { engine::Camera::main()->backgroundColor = Color(1, 1, 0, 1); },
         false},
    });
    for (const Step& st : steps) {
        st.change();
        world->Step(1.f / 60.f);
        // Both drawings follow the same single world step, so they show the same moment and differ
        // only in how the bottom layers were made.
        const auto kept = pixels(*scene);
        if (std::string(st.what) != "settling in") {
            EXPECT_EQ(scene->BottomFromCache(), st.reused) << st.what;
        }
        const auto drawn = pixels(fresh);
        // If the reference used a kept picture too, the comparison could agree on the same
        // mistake.
        EXPECT_FALSE(fresh.BottomFromCache());
        ASSERT_EQ(kept.size(), drawn.size());
        size_t differ = 0;
        for (size_t i = 0; i < kept.size(); ++i) differ += kept[i] != drawn[i];
        // No tolerance here: reusing the picture must not change one bit of one pixel.
        EXPECT_EQ(differ, 0u) << st.what;
    }
}

}  // namespace
#endif
