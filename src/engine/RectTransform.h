#pragma once
// The interface rectangle of an object, laid out inside its parent's rectangle by anchors,
// pivot, anchored position and size delta. It sits beside the object's Transform and keeps the
// transform's local x and y at the pivot, so tweens, world positions and hierarchy maths work on
// interface objects as on any other; when the parent's rectangle changes (a screen resize, new
// anchors) the transform follows and the anchored position is kept.
//
// Units are canvas units: the root canvas is Screen / scale factor wide and tall.
#include <cstdint>

#include "engine/Component.h"
#include "engine/Rect.h"
#include "engine/Transform.h"

namespace engine {

class Canvas;
class GameObject;

enum class RectAxis { Horizontal, Vertical };

// Something the layout depends on changed (a rectangle's anchors, pivot or size, the hierarchy,
// activation): the next layout pass walks the trees again instead of skipping them.
void MarkLayoutChanged();
// The hierarchy or the components of some object changed (which need not move any rectangle):
// lookups that follow from them (the parent's rectangle, the canvases up the tree) are redone.
void MarkStructureChanged();
// Bumped by both of the above; a lookup cached at one value holds while it stays.
uint64_t StructureGeneration();

// A layout input of a rectangle. Reads as a Vector2; assigning a different value marks the
// layout as changed. Assign whole values: a write through .x or [i] is not seen.
class LayoutVector : public Vector2 {
  public:
    explicit LayoutVector(const Vector2& v) : Vector2(v) {}
    LayoutVector(const LayoutVector&) = default;
    LayoutVector& operator=(const Vector2& v) {
        if (v != static_cast<const Vector2&>(*this)) {
            Vector2::operator=(v);
            MarkLayoutChanged();
        }
        return *this;
    }
    LayoutVector& operator=(const LayoutVector& v) { return *this = static_cast<const Vector2&>(v); }
    LayoutVector& operator+=(const Vector2& d) { return *this = static_cast<const Vector2&>(*this) + d; }
    LayoutVector& operator-=(const Vector2& d) { return *this = static_cast<const Vector2&>(*this) - d; }
};

class RectTransform : public Component {
  public:
    LayoutVector anchorMin{Vector2(0.5f, 0.5f)};
    LayoutVector anchorMax{Vector2(0.5f, 0.5f)};
    LayoutVector pivot{Vector2(0.5f, 0.5f)};
    LayoutVector sizeDelta{Vector2(100.f, 100.f)};

    // The pivot's offset from the anchor reference point (the anchors, blended by the pivot).
    // A new rectangle starts at 0.
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 p);
    // Lower-left and upper-right corners relative to the lower-left and upper-right anchors.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Sets the size along one axis, keeping the anchors and the pivot in place.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);

    // The rectangle in its own local space (the pivot at the origin).
    Rect rect() const;
    // The parent's RectTransform, if it has one.
    RectTransform* parentRect() const;
    // The nearest canvas up the hierarchy (this object included), and the outermost one.
    Canvas* canvas() const;
    Canvas* rootCanvas() const;

    // World corners: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 out[4]) const;
    // The same on the screen (pixels, origin bottom-left), through the root canvas.
    void GetScreenCorners(Vector2 out[4]) const;
    // Bounding box of the screen corners.
    Rect ScreenRect() const;
    // Bounding box in the root canvas's units, origin at the canvas's lower-left corner.
    Rect CanvasRect() const;
    // The screen point in this rectangle's local space; false when it cannot be mapped.
    bool ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const;
    // Lower and left edges inside, upper and right edges outside.
    bool ContainsScreenPoint(Vector2 screen) const;

    // Brings this transform (and its ancestors) in line with the current layout.
    void Sync() const;
    // Brings every rectangle under an active root canvas in line, parents first (once a frame).
    // A tree whose root keeps its size is skipped while nothing was marked as changed.
    static void SyncAll();

    static RectTransform* Of(const GameObject* go);
    // The object's RectTransform, added when missing.
    static RectTransform* Ensure(GameObject* go);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class Canvas;
    // `parent` is the parent's rectangle (empty without a parent rectangle).
    void SyncSelf(const Rect& parent) const;
    Rect RectIn(const Rect& parent, const Canvas* driving) const;
    // Syncs the chain from the root down to this one; returns this one's rectangle and sets `top`
    // to the chain's first rectangle.
    Rect SyncChain(const RectTransform*& top) const;
    static void SyncTree(const Transform* t, const Rect& parent);
    Rect ParentLocalRect() const;
    Canvas* DrivingCanvas() const;
    // The parent's rectangle and this object's own root canvas (null when none or nested), as of
    // the structure generation in lookupGen.
    void Lookup() const;

    mutable bool inited = false;
    mutable Vector2 refUsed{0.f};
    mutable Vector2 localWritten{0.f};
    mutable const Transform* parentUsed = nullptr;
    // The last full sync of the chain: the layout change count then, its top and the top's
    // rectangle. While both hold, a read only brings the top in line with its screen and camera.
    mutable uint64_t chainGen = 0;
    mutable const RectTransform* chainTop = nullptr;
    mutable Rect chainTopRect{};
    bool RectCacheHolds() const;
    // rect() as last worked out, the generations it holds for, and the canvas at the top of its
    // chain: whether it drove the chain's top rectangle, and its size then.
    mutable Rect rectCached{};
    mutable uint64_t rectGen = 0;
    mutable uint64_t rectStructureGen = 0;
    mutable const Canvas* rectTop = nullptr;
    mutable bool rectTopDriven = false;
    mutable Vector2 rectTopSize{0.f};
    mutable uint64_t lookupGen = 0;
    mutable RectTransform* parentCached = nullptr;
    mutable Canvas* rootOwnCached = nullptr;
};

}  // namespace engine
