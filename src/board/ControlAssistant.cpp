/*
 * Follows one pointer gesture across frames and raises the swap event once it yields a chip and a
 * side. Update finds the pressed cell with a point query limited to layermask, keeps it in
 * pressedSlot and pressPoint, and shows it on the cursor; later frames measure the drag from
 * there. The selection itself lives in the cursor, so the first tap is still known when the second
 * comes. Awake connects the event to Chip::Swap, and Start sets the layer that presses are tested
 * against.
 */
#include "board/ControlAssistant.h"

#include <cmath>

#include "board/Chip.h"
#include "board/ContentAssistant.h"
#include "board/GameCursor.h"
#include "board/Slot.h"
#include "board/Utils.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/LayerMask.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "session/SessionAssistant.h"
#include "session/SessionHooks.h"

namespace Korvane {

ControlAssistant* ControlAssistant::main = nullptr;
engine::Event<Chip*, Side> ControlAssistant::swap;

namespace {
const engine::ResetHook clearSwap([] { ControlAssistant::swap.RemoveAllListeners(); });

// Within a hair of 45 degrees counts as 45, so an exact diagonal is taken by the vertical side
// that is tried first.
constexpr float kCos45 = 0.70710678f;
constexpr float kAngleSlack = 1e-5f;

// Compares the cosine of the angle between v and the side's offset with that of 45 degrees. For v
// = (3, 4) and an offset of (0, 1) it is 4 / 5 = 0.8, which passes; for (1, 0) it is 0.6, which
// does not. A zero vector has no direction and fits no side.
bool WithinQuarter(engine::Vector2 v, Side s) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    if (len <= 0.f) return false;
    const float dot = (v.x * Utils::SideOffsetX(s) + v.y * Utils::SideOffsetY(s)) / len;
    return dot >= kCos45 - kAngleSlack;
}

Slot* SlotOf(const engine::Collider2D* c) {
    return c && c->gameObject ? c->gameObject->GetComponent<Slot>() : nullptr;
}
}  // namespace

ControlAssistant::ControlAssistant() { name = "ControlAssistant"; }

ControlAssistant::~ControlAssistant() {
    if (main == this) main = nullptr;
}

void ControlAssistant::Awake() {
    main = this;
    // Only phones and tablets read touches directly; no such platform runs this build yet.
    isMobilePlatform = false;
    swapListener = swap.AddListener([](Chip* chip, Side side) { Chip::Swap(chip, side); });
    // The hook looks main up when it is called instead of capturing this, so it does nothing while
    // no assistant is published.
    SessionHooks::initCursor = [] {
        if (ControlAssistant::main) ControlAssistant::main->InitCursor();
    };
}

void ControlAssistant::OnDestroy() {
    if (swapListener) swap.RemoveListener(swapListener);
    swapListener = 0;
    // Only the published assistant clears the hook; an older one that goes after a newer one's
    // Awake leaves the newer one's hook in place.
    if (main == this) {
        main = nullptr;
        SessionHooks::initCursor = nullptr;
    }
}

// swapListener doubles as the muted flag: 0 means not connected. Repeating a call with the same
// value changes nothing, so Chip::Swap is not added twice. Other listeners of swap still hear the
// gestures.
void ControlAssistant::MuteSwaps(bool mute) {
    if (mute && swapListener) {
        swap.RemoveListener(swapListener);
        swapListener = 0;
    } else if (!mute && !swapListener) {
        swapListener = swap.AddListener([](Chip* chip, Side side) { Chip::Swap(chip, side); });
    }
}

void ControlAssistant::Start() {
    EnsureCursor();
    SetLayerMask("Slot");
}

// Runs at Start and at the top of every Update, so a lost cursor is replaced on the next frame.
void ControlAssistant::EnsureCursor() {
    if (gameCursor) return;
    ContentAssistant* content = ContentAssistant::main;
    engine::GameObject* go = content ? content->GetItem("GameCursor") : nullptr;
    GameCursor* cursor = go ? go->GetComponent<GameCursor>() : nullptr;
    if (!cursor) {
        engine::Log::Error("touch: the template \"GameCursor\" gives no cursor; taps select nothing");
        // The object without a cursor component is destroyed, or each further try would leave
        // another one in the world.
        if (go) engine::Destroy(go);
        return;
    }
    gameCursor = cursor;
    // A new cursor keeps the layer the input is on.
    if (cursorLayer == "Tutorial")
        cursor->SetSortLayer("Tutorial", 5);
    else
        cursor->SetSortLayer("Foreground", 0);
}

void ControlAssistant::SetLayerMask(const std::string& layername) {
    if (!gameCursor) return;
    const int layer = engine::LayerMask::NameToLayer(layername);
    if (layer < 0) engine::Log::Warning("touch: no object layer \"{}\"; no cell can be pressed", layername);
    // The mask has one bit per layer: layer 8 gives 1 << 8 = 256. An unknown name gives 0, which
    // matches no layer.
    layermask = layer >= 0 ? 1 << layer : 0;
    cursorLayer = layername;
    if (layername == "Tutorial")
        gameCursor->SetSortLayer("Tutorial", 5);
    else
        gameCursor->SetSortLayer("Foreground", 0);
}

// With pressedSlot null, Update stops at its second step until a new press lands on a usable cell,
// so bMouseDown needs no reset here.
void ControlAssistant::InitCursor() {
    pressedSlot = nullptr;
    if (GameCursor* c = gameCursor.get()) c->SetSlot(nullptr);
}

engine::Camera* ControlAssistant::Cam() const {
    if (engine::Camera* c = controlCamera.get()) return c;
    return engine::Camera::main();
}

bool ControlAssistant::ScreenToBoard(engine::Vector2 screen, engine::Vector2& world) const {
    const engine::Camera* cam = Cam();
    if (!cam) return false;
    const engine::Vector3 w = cam->ScreenToWorldPoint(engine::Vector3(screen.x, screen.y, 0.f));
    world = engine::Vector2(w.x, w.y);
    return true;
}

Slot* ControlAssistant::GetSlotFromTouch() {
    engine::Vector2 screen;
    if (isMobilePlatform) {
        if (engine::Input::touchCount() == 0) return nullptr;
        screen = engine::Input::GetTouch(0).position;
    } else {
        const engine::Vector3 m = engine::Input::mousePosition();
        screen = engine::Vector2(m.x, m.y);
    }
    engine::Vector2 world;
    if (!ScreenToBoard(screen, world)) return nullptr;
    // The last hit is dropped before the query, so a miss leaves no old collider behind.
    hit = {};
    hit.collider = engine::Physics2D::OverlapPoint(world, engine::Physics2D::AllLayers);
    if (!hit.collider) return nullptr;
    hit.transform = hit.collider->transform();
    hit.point = world;
    return SlotOf(hit.collider);
}

// A time scale of exactly 0, a missing session, or a burst in progress each turns input off.
bool ControlAssistant::AcceptsInput() const {
    const SessionAssistant* session = SessionAssistant::main;
    return engine::Time::timeScale != 0.f && session && session->iteraction && !session->isBurstTime &&
           session->CanIWait();
}

void ControlAssistant::Update() {
    EnsureCursor();
    if (!AcceptsInput()) return;
    GameCursor* cursor = gameCursor.get();
    const bool down = engine::Input::GetMouseButtonDown(0);
    const engine::Vector3 m = engine::Input::mousePosition();
    const engine::Vector2 pointer(m.x, m.y);

    // 1. press
    if (down) {
        // A press on the interface returns before pressedSlot changes, so the board's selection
        // outlives it.
        if (Utils::IsPointerOverGameObject()) return;
        engine::Vector2 world;
        if (!ScreenToBoard(pointer, world)) return;
        engine::Collider2D* c = engine::Physics2D::OverlapPoint(world, layermask);
        if (!c) return;  // outside every cell: the selection stays
        hit = {};
        hit.collider = c;
        hit.transform = c->transform();
        hit.point = world;
        Slot* s = SlotOf(c);
        // A blocked or empty cell counts as no press: the next step then clears the selection,
        // unlike a press outside the cells.
        pressedSlot = s && !s->block && s->chip ? s : nullptr;
        pressPoint = pointer;
    }

    // 2. nothing pressable under the press
    Slot* pressed = pressedSlot.get();
    if (!pressed) {
        InitCursor();
        return;
    }

    // 3. the press itself: a tap on a neighbour of the selection swaps, any other selects
    if (down) {
        Slot* a = cursor ? cursor->GetSlot() : nullptr;
        if (a && a != pressed) {
            // Looks for the pressed cell among the straight neighbours of the selected one. If it
            // is not there, or a chip is missing, the loop ends without a swap and the pressed
            // cell becomes the new selection.
            for (Side s : Utils::straightSides) {
                if ((*a)[s] != pressed || pressed->block || !a->chip || !pressed->chip) continue;
                swap.Invoke(a->chip.get(), s);
                InitCursor();
                return;
            }
        }
        bMouseDown = true;
        if (cursor) cursor->SetSlot(pressed);
        return;
    }

    // 4. following frames of a press
    if (!bMouseDown) return;
    if (engine::Input::GetMouseButtonUp(0)) {
        bMouseDown = false;  // a tap: the selection stays for the next one
        return;
    }
    if (!cursor || !cursor->isActive()) return;

    // 5. a swipe once the pointer has travelled far enough
    const engine::Vector2 v = pointer - pressPoint;
    // On a screen 1080 high the drag must be longer than 0.05 * 1080 = 54 units, whatever its
    // direction.
    const float threshold = kDragThreshold * static_cast<float>(engine::Screen::height());
    if (std::sqrt(v.x * v.x + v.y * v.y) <= threshold) return;

    // 6. towards the side within 45 degrees; vertical sides are tried first
    Slot* selected = cursor->GetSlot();
    for (Side s : Utils::straightSides) {
        if (!WithinQuarter(v, s)) continue;
        Slot* n = selected ? (*selected)[s] : nullptr;
        // A side without a neighbour, or with one on another object layer, is passed over rather
        // than ending the search. An exact diagonal at the board's top edge can therefore still
        // swap sideways.
        if (!n || !pressed->chip || n->gameObject->layer != pressed->gameObject->layer) continue;
        // Cleared before the event is raised, so one press gives at most one swipe.
        bMouseDown = false;
        swap.Invoke(pressed->chip.get(), s);
        break;
    }
    // 7. a swipe ends the selection whether it swapped or not
    InitCursor();
}

}  // namespace Korvane
