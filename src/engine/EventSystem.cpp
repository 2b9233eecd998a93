/*
 * Turns the primary pointer's state into handler calls on interface objects. Process chooses
 * between Press, Move and Release, which share the single PressState behind P() from the press
 * until it is released or reset. Press casts against the graphics and fixes the press and drag
 * targets, Move works on those stored targets, and Release casts again to decide on the click.
 * Handlers are called through Execute, which copes with objects changed or destroyed by earlier
 * handlers.
 */
#include "engine/EventSystem.h"

#include <glm/geometric.hpp>

#include "engine/Canvas.h"
#include "engine/Graphic.h"
#include "engine/Input.h"
#include "engine/World.h"

namespace engine {

namespace {

struct PressState {
    bool active = false;
    PointerEventData data;
    Vector2 lastPos{0.f};
};

PressState& P() {
    static PressState p;
    return p;
}

ResetHook g_reset([] { EventSystem::Reset(); });

// Calls f on every enabled component of type H on the object itself (not its parents).
template <class H, class F>
void Execute(GameObject* go, F&& f) {
    if (!go || !go->IsAlive() || go->IsDestroyPending()) return;
    // Targets are gathered as weak handles first, because a handler may add or destroy components
    // while the calls go on. Each one is checked again just before its own call.
    std::vector<Ref<Component>> targets;
    for (const auto& c : go->Components())
        if (FastCast<H>(c.get())) targets.emplace_back(c.get());
    for (auto& r : targets) {
        Component* c = r.get();
        if (!c || c->IsDestroyPending() || !c->isActiveAndEnabled()) continue;
        f(*FastCast<H>(c));
    }
}

RaycastResult Top(Vector2 pos) {
    auto hits = EventSystem::RaycastAll(pos);
    return hits.empty() ? RaycastResult{} : hits.front();
}

void Press(Vector2 pos) {
    PressState& p = P();
    // Whatever was left of an earlier press is dropped without an up or end-drag event.
    p = PressState{};
    p.active = true;
    PointerEventData& d = p.data;
    d.position = d.pressPosition = pos;
    d.pointerCurrentRaycast = d.pointerPressRaycast = Top(pos);
    d.eligibleForClick = true;
    d.clickCount = 1;
    GameObject* over = d.pointerCurrentRaycast.gameObject;
    GameObject* pressed = EventSystem::FindHandler<IPointerDownHandler>(over);
    Execute<IPointerDownHandler>(pressed, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    // With no down handler up the chain, the click handler counts as the pressed object, so that
    // Release has something to compare with.
    if (!pressed) pressed = EventSystem::FindHandler<IPointerClickHandler>(over);
    d.pointerPress = pressed;
    // Looked up separately from the press target, so a button inside a scrolling list can take the
    // press while the list takes the drag.
    d.pointerDrag = EventSystem::FindHandler<IDragHandler>(over);
    p.lastPos = pos;
}

void Move(Vector2 pos) {
    PressState& p = P();
    if (!p.active) return;
    PointerEventData& d = p.data;
    d.position = pos;
    d.delta = pos - p.lastPos;
    p.lastPos = pos;
    GameObject* drag = d.pointerDrag.get();
    // Measured in a straight line from the press point, not along the path. With the default
    // threshold of 10, a press at (100, 100) becomes a drag at (106, 108), since the length of (6,
    // 8) is exactly 10.
    if (drag && !d.dragging && glm::length(pos - d.pressPosition) >= EventSystem::pixelDragThreshold) {
        d.dragging = true;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        // A drag that goes to another object (a list under a button) takes the click away.
        if (d.pointerPress.get() != drag) {
            // The up event has to go out now: pointerPress is cleared below, and Release would
            // find nobody to send it to.
            Execute<IPointerUpHandler>(d.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            d.eligibleForClick = false;
            d.pointerPress = nullptr;
        }
    }
    // The drag target is read again because OnBeginDrag may have destroyed it. A pointer that did
    // not move sends no OnDrag.
    if (d.dragging && d.delta != Vector2(0.f) && (drag = d.pointerDrag.get()))
        Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
}

void Release(Vector2 pos) {
    PressState& p = P();
    if (!p.active) return;
    PointerEventData& d = p.data;
    d.position = pos;
    d.pointerCurrentRaycast = Top(pos);
    GameObject* pressed = d.pointerPress.get();
    Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    GameObject* clickTarget =
        EventSystem::FindHandler<IPointerClickHandler>(d.pointerCurrentRaycast.gameObject);
    // Sliding off the object and back before the release still clicks. So does a drag whose target
    // is the pressed object itself, because only a drag going elsewhere clears eligibleForClick.
    if (pressed && pressed == clickTarget && d.eligibleForClick)
        Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    if (d.dragging)
        Execute<IEndDragHandler>(d.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    // Cleared last, since d refers into this state and the handlers above still use it.
    p = PressState{};
}

}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) {
    std::vector<RaycastResult> out;
    if (!enabled) return out;
    const auto list = Canvas::GraphicsInDrawOrder();
    // Walks the draw order backwards to put the topmost graphic first. The test comes before the
    // decrement, so the unsigned index ends cleanly at 0. Of three graphics, the front one gets
    // depth 2.
    for (size_t i = list.size(); i-- > 0;) {
        Graphic* g = list[i];
        if (!g->raycastTarget || !g->isActiveAndEnabled() || !g->Raycast(screen)) continue;
        RaycastResult r;
        r.gameObject = g->gameObject;
        r.graphic = g;
        r.canvas = g->canvas();
        r.screenPosition = screen;
        r.depth = static_cast<int>(i);
        out.push_back(r);
    }
    return out;
}

bool EventSystem::IsPointerOverGameObject() {
    return enabled && !RaycastAll(Vector2(Input::mousePosition())).empty();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    if (pointerId < 0) return IsPointerOverGameObject();
    for (const Touch& t : Input::touches())
        if (t.fingerId == pointerId) return enabled && !RaycastAll(t.position).empty();
    return false;
}

GameObject* EventSystem::currentPressed() { return P().active ? P().data.pointerPress.get() : nullptr; }

void EventSystem::Process() {
    if (!enabled) {
        // Switching the system off in mid-press forgets the press, so no up or end-drag event
        // follows for it.
        P() = PressState{};
        return;
    }
    const Vector2 pos(Input::mousePosition());
    const bool down = Input::GetMouseButtonDown(0), up = Input::GetMouseButtonUp(0),
               held = Input::GetMouseButton(0);
    // The button being held at the end tells the order: the release came first. Down and up
    // without held is a whole click within one frame, which the code below handles as Press, then
    // Release.
    if (down && up && held) {
        // Released, then pressed again within the frame.
        Release(pos);
        Press(pos);
        return;
    }
    if (down) Press(pos);
    // A release ends the press where the pointer is; the way there is not dragged.
    if (up)
        Release(pos);
    else
        Move(pos);
}

void EventSystem::Reset() { P() = PressState{}; }

}  // namespace engine
