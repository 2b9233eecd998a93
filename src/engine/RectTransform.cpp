/*
 * Works out UI rectangles from anchors, pivot and sizeDelta, and writes the resulting local
 * positions into the transforms. A rectangle depends on its parent's, so Sync walks one chain from
 * the top down, while SyncAll does the same for whole trees under active root canvases. RectIn
 * gives a rectangle in local space; SyncSelf moves the transform when its anchor reference has
 * moved. The layout and structure generations tell cached lookups, rectangles and chains when they
 * are stale.
 */
#include "engine/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Canvas.h"
#include "engine/FrameHooks.h"
#include "engine/GameObject.h"

namespace engine {

namespace {
// Bumped by every change the layout depends on; SyncAll remembers the value it last caught up with.
uint64_t g_layoutGen = 1;
// Starts behind g_layoutGen so that the first SyncAll counts as changed.
uint64_t g_syncedGen = 0;
// Also raised by changes that affect only which parent or canvas a lookup finds; Lookup compares
// against it.
uint64_t g_structureGen = 1;
}  // namespace

void MarkLayoutChanged() {
    ++g_layoutGen;
    ++g_structureGen;
}

void MarkStructureChanged() { ++g_structureGen; }

uint64_t StructureGeneration() { return g_structureGen; }

RectTransform* RectTransform::Of(const GameObject* go) {
    return go ? go->GetComponent<RectTransform>() : nullptr;
}

RectTransform* RectTransform::Ensure(GameObject* go) {
    if (!go) return nullptr;
    if (auto* rt = go->GetComponent<RectTransform>()) return rt;
    return go->AddComponent<RectTransform>();
}

void RectTransform::Awake() {
    FrameHooks::Ensure();
    // A child that looked up its parent before this component existed has cached null; the new
    // generation makes it look again.
    MarkLayoutChanged();
}

void RectTransform::OnEnable() { Sync(); }

void RectTransform::OnDisable() { MarkLayoutChanged(); }

// Other rectangles may hold this one as their parent or chain top. Raising both generations makes
// them drop those pointers before using them.
void RectTransform::OnDestroy() { MarkLayoutChanged(); }

void RectTransform::Lookup() const {
    if (lookupGen == g_structureGen) return;
    lookupGen = g_structureGen;
    const Transform* t = transform();
    const Transform* p = t ? t->parent() : nullptr;
    // Only the immediate parent counts: an object without a RectTransform in between ends the
    // chain.
    parentCached = p ? Of(p->gameObject) : nullptr;
    Canvas* c = gameObject ? gameObject->GetComponent<Canvas>() : nullptr;
    rootOwnCached = c && c->isRootCanvas() ? c : nullptr;
}

RectTransform* RectTransform::parentRect() const {
    Lookup();
    return parentCached;
}

Canvas* RectTransform::canvas() const {
    for (const Transform* t = transform(); t; t = t->parent())
        if (auto* c = t->gameObject->GetComponent<Canvas>()) return c;
    return nullptr;
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = transform(); t; t = t->parent())
        if (auto* c = t->gameObject->GetComponent<Canvas>()) found = c;
    // The walk runs to the root, so the topmost canvas wins, where canvas() stops at the nearest.
    return found;
}

Canvas* RectTransform::DrivingCanvas() const {
    Lookup();
    Canvas* c = rootOwnCached;
    // A world-space root is not sized by its screen, so it is laid out from its anchors like other
    // rectangles.
    return (c && c->renderMode != RenderMode::WorldSpace) ? c : nullptr;
}

Rect RectTransform::ParentLocalRect() const {
    const RectTransform* p = parentRect();
    return p ? p->rect() : Rect{};
}

Rect RectTransform::RectIn(const Rect& pr, const Canvas* driving) const {
    Vector2 size;
    if (driving) {
        size = driving->RootSize();
        return {-0.5f * size.x, -0.5f * size.y, size.x, size.y};
    }
    // With a parent 200 wide, anchors 0.25 to 0.75 and sizeDelta 20, the width is 200 * 0.5 + 20 =
    // 120. A pivot of 0.5 then puts x at -60, because the local origin is the pivot.
    size = pr.size() * (anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

bool RectTransform::RectCacheHolds() const {
    if (rectGen != g_layoutGen || rectStructureGen != g_structureGen) return false;
    // The chain's top may follow its screen, which marks nothing when it changes.
    if (!rectTop) return true;
    const bool driven = rectTop->renderMode != RenderMode::WorldSpace;
    return driven == rectTopDriven && (!driven || rectTop->RootSize() == rectTopSize);
}

Rect RectTransform::rect() const {
    // Read by layouts every frame: kept until the layout, the hierarchy or the top's screen
    // changes, so that a read need not walk to the root.
    if (RectCacheHolds()) return rectCached;
    Lookup();
    const Canvas* own = rootOwnCached;
    bool cacheable = true;
    if (own && own->renderMode != RenderMode::WorldSpace) {
        rectTop = own;
        rectTopDriven = true;
        rectTopSize = own->RootSize();
        rectCached = {-0.5f * rectTopSize.x, -0.5f * rectTopSize.y, rectTopSize.x, rectTopSize.y};
    } else if (const RectTransform* p = parentCached) {
        // p->rect() must run first: it refreshes the parent's cache fields, which are copied just
        // below.
        rectCached = RectIn(p->rect(), nullptr);
        // A parent that could not be cached makes its children uncacheable too, since they inherit
        // its watched canvas.
        cacheable = p->rectGen != 0;
        rectTop = p->rectTop;
        rectTopDriven = p->rectTopDriven;
        rectTopSize = p->rectTopSize;
        // Two canvases would decide this rectangle; only one is watched.
        if (own) {
            if (rectTop) cacheable = false;
            rectTop = own;
            rectTopDriven = false;
        }
    } else {
        rectCached = RectIn(Rect{}, nullptr);
        rectTop = own;
        rectTopDriven = false;
    }
    // Generation 0 never matches g_layoutGen, which starts at 1, so an uncacheable rectangle is
    // worked out on each read.
    rectGen = cacheable ? g_layoutGen : 0;
    rectStructureGen = g_structureGen;
    return rectCached;
}

void RectTransform::SyncSelf(const Rect& pr) const {
    Transform* t = transform();
    if (!t) return;
    if (Canvas* c = DrivingCanvas()) {
        c->DriveRoot();
        inited = true;
        parentUsed = t->parent();
        // A driven root has no anchor reference, so its anchored position reads as its plain local
        // position.
        refUsed = Vector2(0.f);
        localWritten = Vector2(t->localPosition);
        return;
    }
    const Transform* p = t->parent();
    const Vector2 a = anchorMin + (anchorMax - anchorMin) * pivot;
    // The reference is the point between the anchors picked by the pivot. For a parent spanning
    // -100 to 100, anchors 0 and 1 with pivot 0.5 give 0, while both anchors at 0 give -100.
    const Vector2 ref = pr.position() + pr.size() * a;
    Vector2 local(t->localPosition.x, t->localPosition.y);
    if (!inited) {
        // A new rectangle starts at anchored position 0: its pivot on its anchor reference.
        inited = true;
        parentUsed = p;
        local = ref;
    } else if (p != parentUsed) {
        // Re-parented. If the transform kept its local position the anchored position stays
        // (the rectangle moves with its new anchors); if it was moved to keep its place in the
        // world, that place stays.
        if (local == localWritten) local = ref + (localWritten - refUsed);
        parentUsed = p;
    } else if (ref != refUsed) {
        // Shifting by the difference, instead of recomputing the position, keeps a value written
        // directly to localPosition since the last sync.
        local += ref - refUsed;
    } else {
        return;
    }
    refUsed = ref;
    t->localPosition.x = local.x;
    t->localPosition.y = local.y;
    // Remembered so that a later re-parenting can tell an untouched local position from one that
    // was changed. With 45 written against a reference of 40, an untouched transform moves to 15
    // under a new reference of 10.
    localWritten = local;
}

Rect RectTransform::SyncChain(const RectTransform*& top) const {
    const RectTransform* p = parentRect();
    if (!p) top = this;
    // Recurses before syncing itself, so the parent's transform and rectangle are settled first.
    // The rectangle without a parent reports itself as top.
    const Rect pr = p ? p->SyncChain(top) : Rect{};
    SyncSelf(pr);
    return RectIn(pr, DrivingCanvas());
}

void RectTransform::Sync() const {
    if (chainGen == g_layoutGen && chainTop) {
        // Nothing the chain depends on changed but, perhaps, the top's screen or camera.
        const Rect pr = chainTop->ParentLocalRect();
        chainTop->SyncSelf(pr);
        // The generation is compared again because syncing the top may have raised it; in that
        // case the full walk below runs.
        if (chainTop->RectIn(pr, chainTop->DrivingCanvas()) == chainTopRect && chainGen == g_layoutGen)
            return;
    }
    const RectTransform* top = this;
    SyncChain(top);
    chainTop = top;
    chainTopRect = top->RectIn(top->ParentLocalRect(), top->DrivingCanvas());
    // Recorded after the walk, so changes raised by the walk itself do not force another one.
    chainGen = g_layoutGen;
}

void RectTransform::SyncTree(const Transform* t, const Rect& parent) {
    if (!t->gameObject->activeInHierarchy()) return;
    // Parents come first and hand their rectangle down. Below an object without a rectangle
    // the parent rectangle is empty.
    Rect own{};
    if (const auto* rt = RectTransform::Of(t->gameObject)) {
        rt->SyncSelf(parent);
        own = rt->RectIn(parent, rt->DrivingCanvas());
    }
    for (const Transform* ch : t->children()) SyncTree(ch, own);
}

void RectTransform::SyncAll() {
    const bool changed = g_layoutGen != g_syncedGen;
    for (Canvas* c : Canvas::All()) {
        if (!c->IsAlive() || !c->gameObject || !c->gameObject->activeInHierarchy() || !c->isRootCanvas())
            continue;
        const RectTransform* rt = Of(c->gameObject);
        const Rect parent = rt ? rt->ParentLocalRect() : Rect{};
        Rect own{};
        if (rt) {
            // The root follows its screen and camera every frame; a driven root's rectangle is
            // the size it was just given.
            rt->SyncSelf(parent);
            const Canvas* driving = rt->DrivingCanvas();
            own = driving ? Rect{-0.5f * rt->sizeDelta.x, -0.5f * rt->sizeDelta.y, rt->sizeDelta.x,
                                 rt->sizeDelta.y}
                          : rt->RectIn(parent, nullptr);
        }
        // The tree is walked only when the layout changed or this root's rectangle differs from
        // the one last used; otherwise an idle frame costs just the root.
        if (changed || !c->rootRectKnown || !(own == c->rootRectUsed)) {
            c->rootRectKnown = true;
            c->rootRectUsed = own;
            SyncTree(c->transform(), parent);
        }
    }
    // Read after the loop, so generations raised by this pass count as caught up.
    g_syncedGen = g_layoutGen;
}

Vector2 RectTransform::anchoredPosition() const {
    Sync();
    const Transform* t = transform();
    // Needs the Sync above: refUsed must match the current parent rectangle, or the difference
    // would be measured from an old anchor reference.
    return t ? Vector2(t->localPosition.x, t->localPosition.y) - refUsed : Vector2(0.f);
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
    Sync();
    Transform* t = transform();
    // The canvas places a driven root, so the request is ignored.
    if (!t || DrivingCanvas()) return;
    const Vector2 local = refUsed + p;
    t->localPosition.x = local.x;
    t->localPosition.y = local.y;
    // Keeps the record in step, so a later re-parenting treats this position as untouched.
    localWritten = local;
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta * pivot; }

Vector2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta * (Vector2(1.f) - pivot); }

void RectTransform::SetOffsetMin(Vector2 v) {
    // Taken before sizeDelta changes, since offsetMin depends on it. With anchored position 10,
    // sizeDelta 100 and pivot 0.5 the offsets are -40 and 60. Setting the minimum to -20 gives d =
    // 20, sizeDelta 80 and position 20, so the maximum stays at 60.
    const Vector2 d = v - offsetMin();
    sizeDelta -= d;
    SetAnchoredPosition(anchoredPosition() + d * (Vector2(1.f) - pivot));
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 d = v - offsetMax();
    sizeDelta += d;
    // Moving by the pivot's share of the growth holds offsetMin still.
    SetAnchoredPosition(anchoredPosition() + d * pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    const int i = axis == RectAxis::Horizontal ? 0 : 1;
    const Rect pr = ParentLocalRect();
    Vector2 d = sizeDelta;
    // Inverts RectIn: for size 120 in a parent 200 wide with anchors 0.25 and 0.75, sizeDelta
    // becomes 20. The other axis keeps its value.
    d[i] = size - pr.size()[i] * (anchorMax[i] - anchorMin[i]);
    sizeDelta = d;
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    Sync();
    const Rect r = rect();
    const Transform* t = transform();
    // Order is lower left, upper left, upper right, lower right; CanvasRect relies on 0 and 2
    // being opposite corners.
    const Vector3 local[4] = {{r.xMin(), r.yMin(), 0.f},
                              {r.xMin(), r.yMax(), 0.f},
                              {r.xMax(), r.yMax(), 0.f},
                              {r.xMax(), r.yMin(), 0.f}};
    for (int i = 0; i < 4; ++i) out[i] = t ? t->TransformPoint(local[i]) : local[i];
}

void RectTransform::GetScreenCorners(Vector2 out[4]) const {
    Vector3 w[4];
    GetWorldCorners(w);
    const Canvas* root = rootCanvas();
    // Without a canvas, world x and y serve as screen coordinates.
    for (int i = 0; i < 4; ++i) out[i] = root ? root->WorldToScreenPoint(w[i]) : Vector2(w[i]);
}

Rect RectTransform::ScreenRect() const {
    Vector2 c[4];
    GetScreenCorners(c);
    Vector2 lo = c[0], hi = c[0];
    for (int i = 1; i < 4; ++i) {
        lo = glm::min(lo, c[i]);
        hi = glm::max(hi, c[i]);
    }
    // An axis-aligned box around the corners, so a rotated rectangle yields a box larger than
    // itself.
    return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

Rect RectTransform::CanvasRect() const {
    Vector3 w[4];
    GetWorldCorners(w);
    const Canvas* root = rootCanvas();
    const RectTransform* rrt = root ? Of(root->gameObject) : nullptr;
    if (!rrt)
        return Rect::MinMax(std::min(w[0].x, w[2].x), std::min(w[0].y, w[2].y), std::max(w[0].x, w[2].x),
                            std::max(w[0].y, w[2].y));
    const Rect rr = rrt->rect();
    Vector2 lo(INFINITY), hi(-INFINITY);
    for (int i = 0; i < 4; ++i) {
        // Measured from the root rectangle's lower-left corner: if that lies at (-400, -300), the
        // root's local origin becomes (400, 300).
        const Vector2 l = Vector2(root->transform()->InverseTransformPoint(w[i])) - rr.position();
        lo = glm::min(lo, l);
        hi = glm::max(hi, l);
    }
    return Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const {
    Sync();
    const Transform* t = transform();
    if (!t) return false;
    const Vector3 s = t->lossyScale();
    // A transform flattened on x or y has no inverse to map the point back with.
    if (s.x == 0.f || s.y == 0.f) return false;
    const Canvas* root = rootCanvas();
    const float planeZ = t->position().z;
    Vector3 world(screen, planeZ);
    // The point is sought at the transform's own depth. On each failure path local keeps the
    // caller's value.
    if (root && !root->ScreenToWorldPoint(screen, planeZ, world)) return false;
    const Vector3 l = t->InverseTransformPoint(world);
    if (!std::isfinite(l.x) || !std::isfinite(l.y)) return false;
    local = Vector2(l.x, l.y);
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector2 l;
    // The conversion must come first, because l is set only when it succeeds.
    return ScreenPointToLocalPoint(screen, l) && rect().Contains(l);
}

}  // namespace engine
