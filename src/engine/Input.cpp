/*
 * Turns raw pointer, touch and key events into one steady state per frame. The Feed methods only
 * append to a queue; BeginFrame clears last frame's edges, then applies events from the front
 * until one is refused. A refused event stays at the front and holds back those behind it, so
 * order is kept. The Get methods read the resulting state, which lives in one shared State object.
 * A touch may also drive mouse button 0, so touch events have to agree with the button's rules
 * before they change anything.
 */
#include "engine/Input.h"

#include <array>
#include <deque>

#include "engine/FrameHooks.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace engine {

namespace {

// down and up are edges that last one frame, while held carries over. All combinations can occur:
// a press and release in one frame leave down and up set with held false.
struct ButtonState {
    bool held = false, down = false, up = false;
};

enum class EventType { MouseMove, MouseButton, Touch, Key };

struct Event {
    EventType type;
    int id = 0;  // button, finger or key
    bool down = false;
    TouchPhase phase = TouchPhase::Began;
    Vector2 pos{0.f};
};

struct TouchState {
    Touch touch;
    bool transitioned = false;  // began or ended this frame
};

struct State {
    std::array<ButtonState, 3> mouse{};
    std::array<ButtonState, static_cast<size_t>(KeyCode::Count)> keys{};
    Vector2 mousePos{0.f};
    std::vector<TouchState> touchList;
    // -1 means that no finger drives the mouse, so real finger ids must not be negative.
    int primaryFinger = -1;
    std::deque<Event> queue;
};

// Built on first use, so a call during static start-up already finds it constructed.
State& S() {
    static State s;
    return s;
}

ResetHook g_reset([] { Input::Reset(); });

bool Ended(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

// The pointer leads into touchList and is valid only until the list changes. A finger has at most
// one entry, as ApplyTouch adds one only when this finds none.
TouchState* FindTouch(int finger) {
    for (auto& t : S().touchList)
        if (t.touch.fingerId == finger) return &t;
    return nullptr;
}

// Applies a button transition; false when it has to wait for the next frame.
bool ApplyButton(ButtonState& b, bool down) {
    // A press while held is taken without effect, so key repeats set no new edge. For press,
    // release, press in one frame, the first two apply and the third returns false, as down is
    // already set; BeginFrame clears down and the press then counts in the next frame.
    if (down) {
        if (b.held) return true;
        if (b.down) return false;
        b.held = b.down = true;
    } else {
        if (!b.held) return true;
        if (b.up) return false;
        b.held = false;
        b.up = true;
    }
    return true;
}

// Returns false to be tried again next frame. Every such return comes before the first change to
// the state, since the whole event runs again.
bool ApplyTouch(const Event& e) {
    State& s = S();
    TouchState* t = FindTouch(e.id);
    const bool active = t && !Ended(t->touch.phase);
    const bool primary = e.id == s.primaryFinger;
    switch (e.phase) {
        case TouchPhase::Began: {
            if (t && !active) return false;  // that finger ended this frame; begin again next frame
            if (active) {                    // a repeated begin is a move
                // Adds up over the frame: moves from x 10 to 14 and then to 20 give a delta of 10.
                t->touch.deltaPosition += e.pos - t->touch.position;
                t->touch.position = e.pos;
                if (primary) s.mousePos = e.pos;
                return true;
            }
            // The ignored finger gets no entry, so its later moves and its end find no active
            // touch and are dropped as well.
            if (!Input::multiTouchEnabled)
                for (auto& o : s.touchList)
                    if (!Ended(o.touch.phase)) return true;  // ignored: one finger only
            // Only a finger that is just beginning can take the mouse, and only while no other
            // finger has it and button 0 is up. A finger already down does not take over when the
            // primary one lifts.
            const bool drivesMouse =
                Input::simulateMouseWithTouches && s.primaryFinger < 0 && !s.mouse[0].held;
            // Button 0 was already pressed and released this frame. Waiting here, before the touch
            // is added, keeps the touch and the button press in the same frame; the ApplyButton
            // call below can then rely on being accepted.
            if (drivesMouse && s.mouse[0].down) return false;
            TouchState n;
            n.touch.fingerId = e.id;
            n.touch.position = e.pos;
            n.touch.phase = TouchPhase::Began;
            n.transitioned = true;
            s.touchList.push_back(n);
            if (drivesMouse) {
                s.primaryFinger = e.id;
                s.mousePos = e.pos;
                ApplyButton(s.mouse[0], true);
            }
            return true;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (!active) return true;
            t->touch.deltaPosition += e.pos - t->touch.position;
            t->touch.position = e.pos;
            if (primary) s.mousePos = e.pos;
            return true;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (!active) return true;
            if (t->transitioned) return false;  // began this frame: let the game see it held once
            // The button already had a release this frame, so the touch's end waits too, before
            // any of its fields change.
            if (primary && s.mouse[0].up) return false;
            t->touch.deltaPosition += e.pos - t->touch.position;
            t->touch.position = e.pos;
            t->touch.phase = e.phase;
            t->transitioned = true;
            if (primary) {
                // Frees the mouse for the next finger that begins.
                s.primaryFinger = -1;
                s.mousePos = e.pos;
                ApplyButton(s.mouse[0], false);
            }
            return true;
    }
    return true;
}

bool Apply(const Event& e) {
    State& s = S();
    switch (e.type) {
        case EventType::MouseMove:
            s.mousePos = e.pos;
            return true;
        case EventType::MouseButton: {
            // The position is taken only once the button change is accepted, so a waiting click
            // does not move the pointer early. The id is a valid index because FeedMouseButton
            // checked it.
            if (!ApplyButton(s.mouse[static_cast<size_t>(e.id)], e.down)) return false;
            s.mousePos = e.pos;
            return true;
        }
        case EventType::Touch:
            return ApplyTouch(e);
        case EventType::Key:
            return ApplyButton(s.keys[static_cast<size_t>(e.id)], e.down);
    }
    return true;
}

void Push(Event e) {
    S().queue.push_back(e);
    FrameHooks::Ensure();
}

const ButtonState* Mouse(int button) {
    if (button < 0 || button > 2) return nullptr;
    return &S().mouse[static_cast<size_t>(button)];
}

// None and Count are not real keys. A negative value becomes huge as size_t, so the one upper
// bound refuses it too.
const ButtonState* Key(KeyCode key) {
    const auto k = static_cast<size_t>(key);
    if (key == KeyCode::None || k >= static_cast<size_t>(KeyCode::Count)) return nullptr;
    return &S().keys[k];
}

}  // namespace

bool Input::GetMouseButtonDown(int button) {
    const auto* b = Mouse(button);
    return b && b->down;
}
bool Input::GetMouseButton(int button) {
    const auto* b = Mouse(button);
    // Released this frame after a press in the same frame still counts as not held, as the
    // button is up at the end of the frame.
    return b && b->held;
}
bool Input::GetMouseButtonUp(int button) {
    const auto* b = Mouse(button);
    return b && b->up;
}
Vector3 Input::mousePosition() { return Vector3(S().mousePos, 0.f); }

int Input::touchCount() { return static_cast<int>(S().touchList.size()); }

Touch Input::GetTouch(int index) {
    const auto& list = S().touchList;
    if (index < 0 || index >= static_cast<int>(list.size())) {
        Log::Error("GetTouch({}) with {} touches", index, list.size());
        return Touch{};
    }
    return list[static_cast<size_t>(index)].touch;
}

std::vector<Touch> Input::touches() {
    std::vector<Touch> out;
    for (const auto& t : S().touchList) out.push_back(t.touch);
    return out;
}

bool Input::GetKeyDown(KeyCode key) {
    const auto* b = Key(key);
    return b && b->down;
}
bool Input::GetKey(KeyCode key) {
    const auto* b = Key(key);
    return b && b->held;
}
bool Input::GetKeyUp(KeyCode key) {
    const auto* b = Key(key);
    return b && b->up;
}

// Works as a plain move when the button is unchanged, because ApplyButton accepts that without
// effect and Apply still takes the position.
void Input::FeedPointer(Vector2 pos, bool down) { FeedMouseButton(0, down, pos); }

void Input::FeedMouseMove(Vector2 pos) { Push({EventType::MouseMove, 0, false, TouchPhase::Moved, pos}); }

void Input::FeedMouseButton(int button, bool down, Vector2 pos) {
    if (button < 0 || button > 2) {
        Log::Warning("mouse button {} ignored (0..2 are known)", button);
        return;
    }
    Push({EventType::MouseButton, button, down, TouchPhase::Began, pos});
}

void Input::FeedTouch(int fingerId, TouchPhase phase, Vector2 pos) {
    Push({EventType::Touch, fingerId, false, phase, pos});
}

void Input::FeedKey(KeyCode key, bool down) {
    // Key serves as the range check here, so Apply can index the key array directly.
    if (!Key(key)) return;
    Push({EventType::Key, static_cast<int>(key), down, TouchPhase::Began, Vector2(0.f)});
}

size_t Input::PendingEvents() { return S().queue.size(); }

void Input::BeginFrame() {
    State& s = S();
    for (auto& b : s.mouse) b.down = b.up = false;
    for (auto& k : s.keys) k.down = k.up = false;
    // An ended touch stays listed for the frame in which it ended, so the game can see that phase
    // once, and goes away here.
    std::erase_if(s.touchList, [](const TouchState& t) { return Ended(t.touch.phase); });
    for (auto& t : s.touchList) {
        // Every surviving touch starts the frame as unmoved; the events below add to that.
        t.touch.phase = TouchPhase::Stationary;
        t.touch.deltaPosition = Vector2(0.f);
        t.transitioned = false;
    }
    while (!s.queue.empty()) {
        // Later events must not overtake the refused one, or a release could be applied before its
        // press.
        if (!Apply(s.queue.front())) break;
        s.queue.pop_front();
    }
    for (auto& t : s.touchList) {
        t.touch.deltaTime = Time::unscaledDeltaTime;
        // Began and Ended are kept even if the finger also moved. Moves that cancel out, such as 5
        // right and 5 left, leave the touch Stationary.
        if (t.touch.phase == TouchPhase::Stationary && t.touch.deltaPosition != Vector2(0.f))
            t.touch.phase = TouchPhase::Moved;
    }
}

// Also drops the queue, but simulateMouseWithTouches and multiTouchEnabled lie outside State and
// keep their values.
void Input::Reset() { S() = State{}; }

}  // namespace engine
