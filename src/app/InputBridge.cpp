/*
 * Turns SDL mouse, finger and key events into calls on the engine's static input feed. The window
 * and drawable sizes must be set before events are handled and again when they change, because the
 * mouse scale and the upward-running y axis both come from them. An event that is not fed is
 * reported as unhandled, except for key repeats, which are swallowed.
 */
#include "app/InputBridge.h"

#include "engine/Input.h"

namespace app {

namespace {

engine::KeyCode KeyOf(SDL_Keycode k) {
    using engine::KeyCode;
    // Relies on letters being consecutive in both sets of codes: SDLK_c lies 2 past SDLK_a, so it
    // becomes the code 2 past A. Digits and function keys are mapped the same way.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_AC_BACK:
            return KeyCode::Escape;  // the phone's back key
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        default:
            return KeyCode::None;
    }
}

}  // namespace

// Sizes of zero or less fall back to 1 pixel and a scale of 1, which avoids dividing by zero. A
// window 540 wide with a drawable 1080 wide gives sx = 2, so a mouse at x = 100 is fed as 200.
void InputBridge::SetSizes(int windowW, int windowH, int pw, int ph) {
    pixelW = pw > 0 ? pw : 1;
    pixelH = ph > 0 ? ph : 1;
    sx = windowW > 0 ? static_cast<float>(pixelW) / windowW : 1.f;
    sy = windowH > 0 ? static_cast<float>(pixelH) / windowH : 1.f;
}

bool InputBridge::Handle(const SDL_Event& e) {
    using engine::Input;
    using engine::Vector2;
    auto mouse = [&](int x, int y) { return Vector2(x * sx, pixelH - y * sy); };
    // SDL gives finger positions as fractions of the window, so they take the pixel size directly
    // and not the mouse scale.
    auto finger = [&](float x, float y) { return Vector2(x * pixelW, pixelH - y * pixelH); };
    switch (e.type) {
        case SDL_MOUSEMOTION:
            // SDL also makes mouse events out of touches; feeding those too would count one touch
            // twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            Input::FeedMouseMove(mouse(e.motion.x, e.motion.y));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return false;
            const int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                          : e.button.button == SDL_BUTTON_RIGHT  ? 1
                          : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                 : -1;
            if (b < 0) return false;
            Input::FeedMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, mouse(e.button.x, e.button.y));
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const auto phase = e.type == SDL_FINGERDOWN ? engine::TouchPhase::Began
                               : e.type == SDL_FINGERUP ? engine::TouchPhase::Ended
                                                        : engine::TouchPhase::Moved;
            // The mask keeps the low 31 bits, so the 64-bit finger id becomes a non-negative int.
            Input::FeedTouch(static_cast<int>(e.tfinger.fingerId & 0x7fffffff), phase,
                             finger(e.tfinger.x, e.tfinger.y));
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key is fed as one press; its repeats count as handled but go no further.
            if (e.key.repeat) return true;
            const auto k = KeyOf(e.key.keysym.sym);
            if (k == engine::KeyCode::None) return false;
            Input::FeedKey(k, e.type == SDL_KEYDOWN);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace app
