// A gradient on an interface picture, drawn into a software target and read back.
#include <gtest/gtest.h>

#if ZF_HAVE_SDL
#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "SoftwareTarget.h"
#include "app/SceneRenderer.h"
#include "app/SpriteAtlas.h"
#include "app/TextRenderer.h"
#include "engine/Canvas.h"
#include "engine/CanvasScaler.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "services/Gradient.h"

namespace {

using engine::Color;
using Korvane::Gradient;

// Draws one full-screen picture with a gradient on it through the scene renderer into a 108 by 192
// software surface and checks single pixels. SetUp adds a canvas and the picture to the base
// fixture's world. A test changes the picture's components, calls Frame to step the world and
// draw, then reads colours with At, whose y counts from the bottom. At sees what was last drawn,
// so a change needs a Frame before it can be checked.
constexpr int W = 108, H = 192;

using rendertest::Rgb;

class GradientRender : public rendertest::SoftwareTarget {
  protected:
    GradientRender() : SoftwareTarget(W, H, /*layers=*/false) {}
    void SetUp() override {
        SoftwareTarget::SetUp();
        // A fatal assertion leaves just the base SetUp, not this one; going on would use a world
        // that was not created yet.
        if (HasFatalFailure()) return;
        scene = std::make_unique<app::SceneRenderer>(renderer, atlas, text);
        auto* canvas = world->CreateGameObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>();
        // A picture over the whole screen.
        picture = world->CreateGameObject("Picture", canvas->transform);
        auto* rt = picture->AddComponent<engine::RectTransform>();
        // Anchors on opposite corners with no extra size stretch the picture to its parent's size.
        rt->anchorMin = {0.f, 0.f};
        rt->anchorMax = {1.f, 1.f};
        rt->sizeDelta = {0.f, 0.f};
        image = picture->AddComponent<engine::Image>();
    }
    void TearDown() override {
        scene.reset();
        SoftwareTarget::TearDown();
    }
    void Frame() {
        world->Step(1.f / 60.f);
        // Magenta marks what the scene leaves undrawn: 255, 0, 255 is outside the tolerance of the
        // red, the blue and the middle colour expected below.
        SDL_SetRenderDrawColor(renderer, 255, 0, 255, 255);
        SDL_RenderClear(renderer);
        scene->Draw(W, H);
    }
    static bool Near(Rgb a, Rgb b, int tolerance) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }

    std::unique_ptr<app::SceneRenderer> scene;
    engine::GameObject* picture = nullptr;
    engine::Image* image = nullptr;
};

TEST_F(GradientRender, BlendsFromTheStartEdgeToTheEndEdgeAlongItsAxis) {
    struct Case {
        Gradient::Type type;
        // Points near the start edge, the middle and the end edge.
        int x0, y0, xm, ym, x1, y1;
    };
    // Vertical starts at the top: y = 190 is one row below the top row, 191. One pixel in from an
    // edge the blend has moved about 1.5/108 of the way at most, some 4 levels of 255, well within
    // the 12 allowed.
    for (const Case c : {Case{Gradient::Type::Vertical, W / 2, H - 2, W / 2, H / 2, W / 2, 1},
                         Case{Gradient::Type::Horizontal, 1, H / 2, W / 2, H / 2, W - 2, H / 2}}) {
        SCOPED_TRACE(c.type == Gradient::Type::Vertical ? "vertical" : "horizontal");
        // The second case finds the component the first one added and switches its type instead of
        // stacking another.
        auto* g = picture->GetComponent<Gradient>();
        if (!g) g = picture->AddComponent<Gradient>();
        g->GradientType = c.type;
        g->StartColor = Color(1.f, 0.f, 0.f);
        g->EndColor = Color(0.f, 0.f, 1.f);
        Frame();
        EXPECT_TRUE(Near(At(c.x0, c.y0), {255, 0, 0}, 12));
        EXPECT_TRUE(Near(At(c.x1, c.y1), {0, 0, 255}, 12));
        const Rgb mid = At(c.xm, c.ym);
        EXPECT_TRUE(Near(mid, {128, 0, 128}, 24)) << mid.r << " " << mid.g << " " << mid.b;
    }
}

TEST_F(GradientRender, TintsAPictureAndStopsWhenSwitchedOff) {
    image->sprite = "panel";
    image->type = engine::ImageType::Sliced;
    Frame();
    const Rgb plain = At(W / 2, H / 2);
    auto* g = picture->AddComponent<Gradient>();
    // The same colour at both ends gives an even tint, so the blend position plays no part.
    g->StartColor = g->EndColor = Color(0.f, 1.f, 0.f);
    Frame();
    const Rgb green = At(W / 2, H / 2);
    EXPECT_EQ(green.r, 0);
    EXPECT_EQ(green.b, 0);
    // The tint multiplies channel by channel: a plain 40, 60, 90 would become 0, 60, 0.
    EXPECT_TRUE(Near(Rgb{0, plain.g, 0}, green, 3)) << "the picture's own shade, through green";
    g->SetEnabled(false);
    Frame();
    EXPECT_TRUE(Near(At(W / 2, H / 2), plain, 2));
}

}  // namespace

#endif
