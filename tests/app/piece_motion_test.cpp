// The named clips of a piece drawn as motions over a real board.
#include <gtest/gtest.h>

#if ZF_HAVE_SDL
#include <SDL.h>
#include <SDL_image.h>

#include <memory>

#include "app/SceneRenderer.h"
#include "board/Chip.h"
#include "board/Slot.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "support/GameTest.h"

namespace {

// Draws a real level into a memory surface, plays clips on the piece in the middle cell and counts
// bright pixels there to follow its size and fading. The fixture sets up the game, then the
// software renderer, pictures and camera, and starts the level last. Step moves the game's time
// and Draw puts that moment on the surface, so a count is only up to date after a Draw. The count
// of the piece at rest is the measure for the later ones.
constexpr int W = 540, H = 960;

class PieceMotionTest : public Korvane::GameTest {
  protected:
    PieceMotionTest() { BoardAndSessionOnly(); }
    void SetUp() override {
        Korvane::GameTest::SetUp();
        engine::Screen::SetResolution(W, H);
        target = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(renderer, nullptr);
        atlas.Load(renderer, std::string(ZF_DEFAULT_ASSETS_DIR) + "/sprites", H / 1920.f);
        text.Init(renderer);
        scene = std::make_unique<app::SceneRenderer>(renderer, atlas, text);
        auto* go = world->CreateGameObject("Main Camera");
        go->transform->localPosition = {0, 0, -10};
        auto* cam = go->AddComponent<engine::Camera>();
        // orthographicSize is half the height of the view. Nine cells of 0.7 are 6.3 units wide,
        // and 6.3 * 0.5 * 960 / 540 gives 5.6.
        cam->orthographicSize = 0.7f * 9 * 0.5f * H / W;  // the 9 cells fill the width
        cam->backgroundColor = engine::Color(0, 0, 0, 1);
        ASSERT_TRUE(StartLevel("levels/window_board.json"));
        Settle();
    }
    void TearDown() override {
        // The scene was built on the renderer, which in turn draws into the surface, so they go in
        // that order.
        scene.reset();
        Korvane::GameTest::TearDown();
        engine::Screen::Reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (target) SDL_FreeSurface(target);
    }
    void Draw() {
        SDL_RenderClear(renderer);
        scene->Draw(W, H);
    }
    // Pixels around the middle cell, short of its neighbours' pieces, that are brighter than the
    // tiles: the piece's picture.
    int PiecePixels() const {
        // A cell is 60 pixels wide, so half is 36 and the box 72 pixels square: 6 more than the
        // cell on each side, room for a piece that grows.
        const int half = static_cast<int>(W / 9 * 0.6f), x0 = W / 2 - half, y0 = H / 2 - half;
        int n = 0;
        for (int y = y0; y < y0 + 2 * half; ++y) {
            // pitch counts bytes, so the row is found through a byte pointer before it is read as
            // pixels.
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(target->pixels) +
                                                                y * target->pitch);
            for (int x = x0; x < x0 + 2 * half; ++x) {
                const uint32_t p = row[x];
                const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
                // Counts a pixel whose red or green beats blue by more than 40, or that is nearly
                // white. (200, 60, 60) counts; (60, 90, 140) does not.
                n += std::max(r, g) > b + 40 || (r + g + b) > 600;
            }
        }
        return n;
    }
    Korvane::Chip* Middle() {
        Korvane::Slot* s = Korvane::Slot::all.Get(Korvane::int2(4, 4));
        return s ? s->chip.get() : nullptr;
    }

    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    app::SpriteAtlas atlas;
    app::TextRenderer text;
    std::unique_ptr<app::SceneRenderer> scene;
};

TEST_F(PieceMotionTest, HintPulsesAndDeathGrowsAndFades) {
    Korvane::Chip* chip = Middle();
    ASSERT_NE(chip, nullptr);
    Draw();
    const int rest = PiecePixels();
    ASSERT_GT(rest, 200) << "no piece in the middle cell";

    chip->Play(Korvane::Chip::ani_hint, true);
    const float hint = chip->ClipLength(Korvane::Chip::ani_hint);
    ASSERT_GT(hint, 0.f);
    Draw();  // the clip starts being drawn here
    // Step takes frames at 60 a second: half of a 1.5 second hint would be 45 frames.
    Step(static_cast<int>(hint * 60 / 2));
    Draw();
    const int pulsed = PiecePixels();
    // The count measures area, so 1.12 asks for only about 6 percent more in width and height.
    EXPECT_GT(pulsed, rest * 1.12) << "half way through the hint the piece is bigger";
    // Both halves are cut to whole frames, so together they may fall short of the full hint by
    // less than two frames; the tolerance below takes that up.
    Step(static_cast<int>(hint * 60 / 2));
    Draw();
    EXPECT_NEAR(PiecePixels(), rest, rest * 0.06) << "a whole hint later it is back to its size";

    chip->Play(Korvane::Chip::ani_death, false);
    const float death = chip->ClipLength(Korvane::Chip::ani_death);
    Draw();
    // This clip does not loop, so it is looked at 85 percent of the way in, before it ends.
    Step(static_cast<int>(death * 60 * 0.85f));
    Draw();
    EXPECT_LT(PiecePixels(), rest * 0.8) << "near the end of its death the piece has faded";
}

}  // namespace
#endif
