#pragma once
// Pointer, touch and key state as the game reads it during a frame. The back end (or a test)
// feeds raw events at any time; the world's input step takes one snapshot per frame, so every
// component sees the same state for the whole frame.
#include <cstddef>
#include <vector>

#include "engine/Transform.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;
    Vector2 position{0.f};       // pixels, origin bottom-left
    Vector2 deltaPosition{0.f};  // since the last frame
    float deltaTime = 0.f;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode {
    None,
    Backspace,
    Tab,
    Return,
    Escape,
    Space,
    Delete,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    UpArrow,
    DownArrow,
    RightArrow,
    LeftArrow,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    Count
};

class Input {
  public:
    // Mouse buttons 0 (primary), 1 (secondary), 2 (middle). Touches drive button 0 as well
    // (see simulateMouseWithTouches). A press and a release inside one frame both register.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // Pixels, origin bottom-left; z is always 0.
    static Vector3 mousePosition();

    static int touchCount();
    // The i-th touch in the order the fingers went down; a default touch (logged) when out of range.
    static Touch GetTouch(int index);
    static std::vector<Touch> touches();

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    // The first finger down also presses mouse button 0 and moves the mouse position.
    static inline bool simulateMouseWithTouches = true;
    // With this off only one finger at a time is tracked.
    static inline bool multiTouchEnabled = true;

    // --- fed by the back end or tests ---
    // The primary pointer (mouse button 0) at pos, pressed or not; also a plain move when the
    // state does not change.
    static void FeedPointer(Vector2 pos, bool down);
    static void FeedMouseMove(Vector2 pos);
    static void FeedMouseButton(int button, bool down, Vector2 pos);
    // Began, Moved, Stationary, Ended or Canceled for one finger.
    static void FeedTouch(int fingerId, TouchPhase phase, Vector2 pos);
    static void FeedKey(KeyCode key, bool down);
    // Events not yet taken into a frame.
    static size_t PendingEvents();

    // The world's input step: takes queued events into this frame's state. An event that would be
    // a second press (or release) of the same button, key or finger within one frame waits for
    // the next frame, together with everything fed after it, so no transition is lost.
    static void BeginFrame();
    // Forgets all state and queued events (a new world starts with nothing pressed).
    static void Reset();
};

}  // namespace engine
