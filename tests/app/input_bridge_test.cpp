// SDL events as the engine's input sees them: pixels with the origin at the bottom-left.
#include <gtest/gtest.h>

#if ZF_HAVE_SDL
#include <SDL.h>

#include <memory>

#include "app/InputBridge.h"
#include "engine/Input.h"
#include "engine/World.h"

namespace {

using engine::Input;

// Feeds hand-made SDL events to the input bridge and checks what the engine's input reports
// afterwards. A test builds an event with Mouse, Finger or Key, passes it to the bridge's Handle,
// calls Frame to step the world, and then reads Input. The step matters: presses and releases are
// checked as news of one frame, held buttons and keys as lasting state.
class InputBridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Input is reached through static calls, so a button left down by one test could show in
        // the next; TearDown clears it again.
        Input::Reset();
        world = std::make_unique<engine::World>();
        // A 540 x 960 window on a screen of twice the density: 1080 x 1920 pixels.
        bridge.SetSizes(540, 960, 1080, 1920);
    }
    void TearDown() override {
        world.reset();
        Input::Reset();
    }
    void Frame() { world->Step(1.f / 60.f); }
    SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so the fields filled must belong to the event's type; a motion
        // event leaves the button argument unused.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
        }
        return e;
    }
    // SDL gives finger positions as fractions of the window, 0 to 1 with y downwards, not as
    // points like the mouse.
    SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    SDL_Event Key(Uint32 type, SDL_Keycode k, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        e.key.repeat = repeat;
        return e;
    }
    std::unique_ptr<engine::World> world;
    app::InputBridge bridge;
};

TEST_F(InputBridgeTest, MousePressMoveAndReleaseInPixelsFromTheBottomLeft) {
    EXPECT_TRUE(bridge.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200)));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 200.f);
    // Window point 100, 200 doubles to 200, 400 in pixels; 400 down from the top is 1520 up from
    // the bottom.
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 1920.f - 400.f);
    bridge.Handle(Mouse(SDL_MOUSEMOTION, 300, 900));
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 600.f);
    // 900 doubles to 1800 from the top, leaving 120 below.
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 120.f);
    bridge.Handle(Mouse(SDL_MOUSEBUTTONUP, 300, 900));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputBridgeTest, RightAndMiddleButtonsAreTheirOwn) {
    bridge.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
    bridge.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_MIDDLE));
    // A button the bridge does not take makes Handle return false.
    EXPECT_FALSE(bridge.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_X1)));
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(0));
    // The numbering differs: SDL counts middle as 2 and right as 3, the engine right as 1 and
    // middle as 2.
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_TRUE(Input::GetMouseButton(2));
}

TEST_F(InputBridgeTest, FingersBecomeTouchesAndDriveThePrimaryPointer) {
    bridge.Handle(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // GetTouch takes a position in the list of touches, not the finger's id, so finger 7 is found
    // at 0.
    const engine::Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, engine::TouchPhase::Began);
    EXPECT_FLOAT_EQ(t.position.x, 270.f);
    // 0.75 of 1920 is 1440 from the top, which is 480 from the bottom.
    EXPECT_FLOAT_EQ(t.position.y, 480.f);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    bridge.Handle(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Moved);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 960.f);
    bridge.Handle(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputBridgeTest, KeysWithEscapeAsTheBackKeyAndRepeatsIgnored) {
    const struct {
        SDL_Keycode sdl;
        engine::KeyCode key;
    } cases[] = {{SDLK_ESCAPE, engine::KeyCode::Escape}, {SDLK_AC_BACK, engine::KeyCode::Escape},
                 {SDLK_a, engine::KeyCode::A},           {SDLK_z, engine::KeyCode::Z},
                 {SDLK_7, engine::KeyCode::Alpha7},      {SDLK_F12, engine::KeyCode::F12},
                 {SDLK_SPACE, engine::KeyCode::Space},   {SDLK_LEFT, engine::KeyCode::LeftArrow}};
    // Each case ends with its key released, so the second key that maps to Escape starts from a
    // fresh press.
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.sdl));
        EXPECT_TRUE(bridge.Handle(Key(SDL_KEYDOWN, c.sdl)));
        Frame();
        EXPECT_TRUE(Input::GetKeyDown(c.key));
        // The step before has used up the first press; a repeat must not start another, yet the
        // key still counts as held.
        bridge.Handle(Key(SDL_KEYDOWN, c.sdl, true));
        Frame();
        EXPECT_FALSE(Input::GetKeyDown(c.key)) << "a held key's repeats are not new presses";
        EXPECT_TRUE(Input::GetKey(c.key));
        bridge.Handle(Key(SDL_KEYUP, c.sdl));
        Frame();
        EXPECT_TRUE(Input::GetKeyUp(c.key));
    }
}

}  // namespace
#endif
