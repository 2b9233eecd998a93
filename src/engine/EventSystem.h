#pragma once
// Pointer events for the interface: each frame the primary pointer (mouse button 0, which the
// first touch also drives) is cast against the graphics of the active canvases, and presses,
// releases, clicks and drags go to the components that handle them, found by walking up from
// the topmost graphic hit. Runs in the world's input step, before any Update.
#include <vector>

#include "engine/Object.h"
#include "engine/Transform.h"

namespace engine {

class Canvas;
class Component;
class GameObject;
class Graphic;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    Vector2 screenPosition{0.f};
    int depth = 0;  // position in the draw order; larger is nearer the front
    explicit operator bool() const { return gameObject != nullptr; }
};

struct PointerEventData {
    int pointerId = -1;
    Vector2 position{0.f};
    Vector2 pressPosition{0.f};
    Vector2 delta{0.f};
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<GameObject> pointerPress;
    Ref<GameObject> pointerDrag;
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
};

class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
// Called when the pointer is released over the object it was pressed on.
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

class EventSystem {
  public:
    // Off: no pointer events are sent and nothing counts as under the pointer.
    static inline bool enabled = true;
    // Pixels the pointer must travel from the press before a drag begins.
    static inline float pixelDragThreshold = 10.f;

    // Whether the mouse position (the primary pointer) is over a raycast-target graphic of an
    // active canvas.
    static bool IsPointerOverGameObject();
    // For a touch by finger id (-1: the mouse); false for a finger that is not down.
    static bool IsPointerOverGameObject(int pointerId);
    // Raycast-target graphics under the screen point, topmost first.
    static std::vector<RaycastResult> RaycastAll(Vector2 screen);

    // The object that the current press went to (null when the pointer is up).
    static GameObject* currentPressed();

    // One frame of pointer handling (the world's input step calls it).
    static void Process();
    // Forgets a press in progress.
    static void Reset();

    // The first object from go upwards with an enabled component of type H on an active object.
    template <class H>
    static GameObject* FindHandler(GameObject* go);
};

}  // namespace engine

#include "engine/GameObject.h"

namespace engine {

template <class H>
GameObject* EventSystem::FindHandler(GameObject* go) {
    for (Transform* t = go ? go->transform : nullptr; t; t = t->parent()) {
        for (const auto& c : t->gameObject->Components())
            if (FastCast<H>(c.get()) && c->IsAlive() && !c->IsDestroyPending() &&
                c->isActiveAndEnabled())
                return t->gameObject;
    }
    return nullptr;
}

}  // namespace engine
