#include "engine/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Canvas.h"
#include "engine/FrameHooks.h"
#include "engine/GameObject.h"

namespace engine {

RectTransform* RectTransform::Of(const GameObject* go) {
    return go ? go->GetComponent<RectTransform>() : nullptr;
}

RectTransform* RectTransform::Ensure(GameObject* go) {
    if (!go) return nullptr;
    if (auto* rt = go->GetComponent<RectTransform>()) return rt;
    return go->AddComponent<RectTransform>();
}

void RectTransform::Awake() { FrameHooks::Ensure(); }

void RectTransform::OnEnable() { Sync(); }

RectTransform* RectTransform::parentRect() const {
    const Transform* t = transform();
    const Transform* p = t ? t->parent() : nullptr;
    return p ? Of(p->gameObject) : nullptr;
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
    return found;
}

Canvas* RectTransform::DrivingCanvas() const {
    if (!gameObject) return nullptr;
    Canvas* c = gameObject->GetComponent<Canvas>();
    return (c && c->isRootCanvas() && c->renderMode != RenderMode::WorldSpace) ? c : nullptr;
}

Rect RectTransform::ParentLocalRect() const {
    const RectTransform* p = parentRect();
    return p ? p->rect() : Rect{};
}

Rect RectTransform::rect() const {
    Vector2 size;
    if (const Canvas* c = DrivingCanvas()) {
        size = c->RootSize();
        return {-0.5f * size.x, -0.5f * size.y, size.x, size.y};
    }
    const Rect pr = ParentLocalRect();
    size = pr.size() * (anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference() const {
    const Rect pr = ParentLocalRect();
    const Vector2 a = anchorMin + (anchorMax - anchorMin) * pivot;
    return pr.position() + pr.size() * a;
}

void RectTransform::SyncSelf() const {
    Transform* t = transform();
    if (!t) return;
    if (Canvas* c = DrivingCanvas()) {
        c->DriveRoot();
        inited = true;
        parentUsed = t->parent();
        refUsed = Vector2(0.f);
        localWritten = Vector2(t->localPosition);
        return;
    }
    const Transform* p = t->parent();
    const Vector2 ref = AnchorReference();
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
        local += ref - refUsed;
    } else {
        return;
    }
    refUsed = ref;
    t->localPosition.x = local.x;
    t->localPosition.y = local.y;
    localWritten = local;
}

void RectTransform::Sync() const {
    std::vector<const RectTransform*> chain;
    for (const RectTransform* r = this; r; r = r->parentRect()) chain.push_back(r);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->SyncSelf();
}

void RectTransform::SyncTree(const Transform* t) {
    if (!t->gameObject->activeInHierarchy()) return;
    // Parents come first, so each rectangle only needs itself brought up to date.
    if (const auto* rt = RectTransform::Of(t->gameObject)) rt->SyncSelf();
    for (const Transform* ch : t->children()) SyncTree(ch);
}

void RectTransform::SyncAll() {
    for (Canvas* c : Canvas::All())
        if (c->IsAlive() && c->isRootCanvas() && c->gameObject && c->gameObject->activeInHierarchy())
            SyncTree(c->transform());
}

Vector2 RectTransform::anchoredPosition() const {
    Sync();
    const Transform* t = transform();
    return t ? Vector2(t->localPosition.x, t->localPosition.y) - refUsed : Vector2(0.f);
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
    Sync();
    Transform* t = transform();
    if (!t || DrivingCanvas()) return;
    const Vector2 local = refUsed + p;
    t->localPosition.x = local.x;
    t->localPosition.y = local.y;
    localWritten = local;
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta * pivot; }

Vector2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta * (Vector2(1.f) - pivot); }

void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 d = v - offsetMin();
    sizeDelta -= d;
    SetAnchoredPosition(anchoredPosition() + d * (Vector2(1.f) - pivot));
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 d = v - offsetMax();
    sizeDelta += d;
    SetAnchoredPosition(anchoredPosition() + d * pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    const int i = axis == RectAxis::Horizontal ? 0 : 1;
    const Rect pr = ParentLocalRect();
    sizeDelta[i] = size - pr.size()[i] * (anchorMax[i] - anchorMin[i]);
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    Sync();
    const Rect r = rect();
    const Transform* t = transform();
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
    if (s.x == 0.f || s.y == 0.f) return false;
    const Canvas* root = rootCanvas();
    const float planeZ = t->position().z;
    Vector3 world(screen, planeZ);
    if (root && !root->ScreenToWorldPoint(screen, planeZ, world)) return false;
    const Vector3 l = t->InverseTransformPoint(world);
    if (!std::isfinite(l.x) || !std::isfinite(l.y)) return false;
    local = Vector2(l.x, l.y);
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector2 l;
    return ScreenPointToLocalPoint(screen, l) && rect().Contains(l);
}

}  // namespace engine
