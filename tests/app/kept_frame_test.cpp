// The software renderer keeps the whole frame as a picture and draws again only where something
// changed. Whatever changed, the next frame must show it exactly as drawing everything anew would.
#include <gtest/gtest.h>

#if ZF_HAVE_SDL
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SoftwareTarget.h"
#include "app/SceneRenderer.h"
#include "app/SpriteAtlas.h"
#include "app/TextRenderer.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/CanvasScaler.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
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

// Draws one world with two scene renderers into the same surface and compares the results pixel by
// pixel. The renderer called kept may reuse its last frame, while fresh, with its bottom cache
// off, is the reference. The first test runs a list of small changes, stepping the world after
// each, and also checks how much of the frame kept had to redraw. The second test checks that two
// setups which rule out keeping a frame report a full redraw every time.
constexpr int W = 270, H = 480;  // a quarter of the reference screen: four canvas units a pixel

class KeptFrameTest : public rendertest::SoftwareTarget {
  protected:
    KeptFrameTest() : SoftwareTarget(W, H) {}
    void SetUp() override {
        SoftwareTarget::SetUp();
        if (HasFatalFailure()) return;
        kept = std::make_unique<app::SceneRenderer>(renderer, atlas, text);
        // Both renderers share the SDL renderer, the atlas and the text renderer, so a difference
        // in pixels comes from how they draw, not from what they were given.
        fresh = std::make_unique<app::SceneRenderer>(renderer, atlas, text);
        fresh->SetBottomCache(false);
    }
    void TearDown() override {
        // Fallback fonts are set through a static call and would otherwise carry over into the
        // next test.
        engine::Text::SetFallbackFonts({});
        kept.reset();
        fresh.reset();
        SoftwareTarget::TearDown();
    }

    // The name serves as both the object's name and its picture; the layer should be one that the
    // base SetUp registers.
    engine::SpriteRenderer* Sprite(const char* name, Vector3 at, const char* layer) {
        auto* go = world->CreateGameObject(name);
        go->transform->localPosition = at;
        auto* s = go->AddComponent<engine::SpriteRenderer>();
        s->sprite = name;
        s->sortingLayerName = layer;
        return s;
    }
    // A canvas in front of the camera (as the board's interface is) or over everything.
    engine::Canvas* MakeCanvas(engine::Camera* cam) {
        auto* go = world->CreateGameObject("Canvas");
        auto* c = go->AddComponent<engine::Canvas>();
        // With the camera at z = -10, a distance of 5 puts the canvas at z = -5, between the
        // camera and the sprites at z = 0. UI is the last sorting layer, above Slots and Chips.
        // Without a camera the canvas keeps its default mode.
        if (cam) {
            c->renderMode = engine::RenderMode::ScreenSpaceCamera;
            c->worldCamera = cam;
            c->planeDistance = 5.f;
            c->sortingLayerName = "UI";
        }
        go->AddComponent<engine::CanvasScaler>();
        return c;
    }
    engine::Image* MakeImage(engine::Transform* parent, float x, float y, float w, float h,
                             const char* sprite, Color c = Color(1, 1, 1, 1)) {
        auto* img = MakeRect(parent, x, y, w, h)->gameObject->AddComponent<engine::Image>();
        img->sprite = sprite;
        img->color = c;
        return img;
    }
    engine::Text* MakeLabel(engine::Transform* parent, float x, float y, const char* s) {
        auto* t = MakeRect(parent, x, y, 500, 140)->gameObject->AddComponent<engine::Text>();
        t->text = s;
        t->fontSize = 90;
        t->color = Color(1, 1, 1, 1);
        return t;
    }
    // Clears the shared surface first, so the renderer has to put back the whole frame, reused
    // parts included; anything it leaves out stays magenta and differs from the reference.
    std::vector<uint32_t> Pixels(app::SceneRenderer& r) {
        SDL_SetRenderDrawColor(renderer, 255, 0, 255, 255);
        SDL_RenderClear(renderer);
        EXPECT_TRUE(r.Draw(W, H));
        const auto* p = static_cast<const uint32_t*>(target->pixels);
        // Copied out because the next draw overwrites the same surface. The pitch is in bytes, so
        // a quarter of it is the row length in 32-bit pixels, any padding included.
        return std::vector<uint32_t>(p, p + target->pitch / 4 * H);
    }

    std::unique_ptr<app::SceneRenderer> kept, fresh;
};

TEST_F(KeptFrameTest, EveryChangeShowsOnTheNextFrameAsDrawingAfreshWould) {
    auto* camGo = world->CreateGameObject("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform->localPosition = {0, 0, -10};
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->orthographicSize = 5.f;
    cam->backgroundColor = Color(0.1f, 0.1f, 0.2f, 1);
    Sprite("cell_0", {0.f, 0.f, 0.f}, "Slots");
    auto* piece = Sprite("chip_red", {-1.f, 0.f, 0.f}, "Chips");
    Sprite("chip_blue", {1.5f, 3.f, 0.f}, "Chips");

    // The board's interface in front of the camera: a panel, a label, a faded group.
    auto* hud = MakeCanvas(cam)->transform();
    MakeImage(hud, 40, 1500, 1000, 380, "panel")->type = engine::ImageType::Sliced;
    auto* moves = MakeLabel(hud, 80, 1600, "Moves 25");
    auto* group = MakeRect(hud, 100, 200, 600, 300);
    // The group's alpha reaches its children, so one change here has to redraw both the button and
    // the label.
    auto* fade = group->gameObject->AddComponent<engine::CanvasGroup>();
    auto* button = MakeImage(group->transform(), 0, 0, 300, 300, "chip_green");
    MakeLabel(group->transform(), 250, 80, "Level 1");
    // Drawn with the language's fallback font: the primary one has no Hangul.
    engine::Text::SetFallbackFonts({"NanumGothic"});
    MakeLabel(hud, 560, 1000, "\xEC\xA0\x90\xEC\x88\x98");
    // Over everything: a see-through veil across the red piece, a masked label, an icon.
    auto* top = MakeCanvas(nullptr)->transform();
    // One world unit is 192 canvas units here, so the red piece at -1, 0 is centred on 348, 960.
    // The veil spans 200 to 700 across and 700 to 1200 up, and still covers the piece after its
    // later move.
    MakeImage(top, 200, 700, 500, 500, "", Color(0, 0, 0, 0.4f));
    auto* mask = MakeRect(top, 560, 1000, 300, 200);
    mask->gameObject->AddComponent<engine::RectMask2D>();
    // The label's box runs from -100 to 400 in a mask 300 wide, so it sticks out on both sides and
    // the clipping must hold when its text is redrawn.
    auto* masked = MakeLabel(mask->transform(), -100, 20, "Goals 0/30");
    auto* icon = MakeImage(top, 800, 300, 200, 200, "chip_yellow");
    // Filled in by one step and destroyed by the next, through captures by reference; those two
    // steps must keep their order.
    engine::Image* added = nullptr;

    // How much kept may redraw: none of the frame, some but less than half, or an amount left
    // unchecked. The pixels are compared in all three cases.
    enum Redraw { kNothing, kPart, kAny };
    struct Step {
        const char* what;
        std::function<void()> change;
        Redraw redraw;
    };
    // Steps build on each other, since no scene is rebuilt between them. The loop below runs from
    // 0 through kFramesBeforeSized + 1, which makes kFramesBeforeSized + 2 settling frames before
    // the first step that must redraw nothing.
    std::vector<Step> steps;
    // The first frames also put the sliced panel together as one picture.
    for (int i = 0; i <= app::SpriteAtlas::kFramesBeforeSized + 1; ++i)
        steps.push_back({"settling in", [] {}, kAny});
    steps.insert(
        steps.end(),
        {
            {"nothing changed", [] {}, kNothing},
            {"a label's text changed", [&] { moves->text = "Moves 24"; }, kPart},
            {"an image hidden", [&] { icon->gameObject->SetActive(false); }, kPart},
            {"the image shown again", [&] { icon->gameObject->SetActive(true); }, kPart},
            {"an image switched off", [&] { icon->SetEnabled(false); }, kPart},
            {"a canvas group faded", [&] { fade->alpha = 0.5f; }, kPart},
            {"the canvas group faded out", [&] { fade->alpha = 0.f; }, kPart},
            {"the canvas group back", [&] { fade->alpha = 1.f; }, kPart},
            {"an image's picture changed", [&] { button->sprite = "chip_purple"; }, kPart},
            {"an image recoloured", [&] { button->color = Color(1, 0.5f, 0.5f, 1); }, kPart},
            {"an element moved",
             [&] {
                 // Moving the group carries its children along; both the place they left and the
                 // place they reach have to be redrawn.
                 group->SetAnchoredPosition({140, 260});
             },
             kPart},
            {"a piece moved under the veil",
             [&] {
                 // The veil is see-through, so the area must be built up again from the
                 // background: blending the veil over its own earlier result would come out too
                 // dark.
                 piece->transform()->localPosition = {-0.6f, 0.3f, 0.f};
             },
             kPart},
            {"a masked label changed", [&] { masked->text = "Goals 1/30"; }, kPart},
            {"the language's fonts changed", [] { engine::Text::SetFallbackFonts({"NanumMyeongjo"}); },
             kPart},
            {"an image added between others",
             [&] { added = MakeImage(hud, 600, 900, 200, 200, "", Color(0, 1, 0, 0.7f)); }, kPart},
            {"the image added taken away", [&] { engine::Destroy(added->gameObject); }, kPart},
            {"nothing changed again", [] {}, kNothing},
            {"the camera's colour changed", [&] { cam->backgroundColor = Color(0.3f, 0.1f, 0.1f, 1); }, kAny},
            {"settled at last", [] {}, kNothing},
        });
    for (const Step& st : steps) {
        st.change();
        // The step lets the world take in the change before either renderer draws, so both see the
        // same state.
        world->Step(1.f / 60.f);
        const auto shown = Pixels(*kept);
        // Read from kept, whose last draw is the one just made; drawing with fresh goes through
        // another object.
        const float share = kept->RedrawnShare();
        const auto drawn = Pixels(*fresh);
        // Fatal, because the loop below indexes both copies by the length of the first.
        ASSERT_EQ(shown.size(), drawn.size());
        size_t differ = 0;
        // Each unequal pixel adds one, so a single wrong pixel fails the step; the check itself is
        // not fatal and the later steps still run.
        for (size_t i = 0; i < shown.size(); ++i) differ += shown[i] != drawn[i];
        EXPECT_EQ(differ, 0u) << st.what;
        if (st.redraw == kNothing) {
            EXPECT_EQ(share, 0.f) << st.what;
        } else if (st.redraw == kPart) {
            // Only around the change: the kept picture did the rest.
            EXPECT_TRUE(share > 0.f && share < 0.5f) << st.what << ": " << share;
        }
    }
}

// Where the frame cannot be kept (drawing is switched off, or the camera leaves part of the screen
// to whatever was there), every frame is drawn whole.
TEST_F(KeptFrameTest, FramesThatCannotBeKeptAreDrawnWhole) {
    auto* camGo = world->CreateGameObject("Main Camera");
    camGo->transform->localPosition = {0, 0, -10};
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->orthographicSize = 5.f;
    Sprite("chip_red", {0.f, 0.f, 0.f}, "Chips");
    struct Case {
        const char* what;
        bool frameCache;
        engine::Rect viewport;
    };
    // The first case turns the frame cache off under a full-screen camera; the second turns it on
    // but lets the camera cover just the left half of the screen.
    for (const Case& c :
         {Case{"switched off", false, {0, 0, 1, 1}}, Case{"a part of the screen", true, {0, 0, 0.5f, 1}}}) {
        kept->SetFrameCache(c.frameCache);
        cam->rect = c.viewport;
        // Nothing changes between these frames, so a renderer that kept its picture would redraw
        // less on the second and third; the first alone would prove little.
        for (int frame = 0; frame < 3; ++frame) {
            world->Step(1.f / 60.f);
            // Called for the drawing it does; the copied pixels are not needed here.
            Pixels(*kept);
            EXPECT_EQ(kept->RedrawnShare(), 1.f) << c.what;
        }
    }
}

}  // namespace
#endif
