/*
 * Places screen-space root canvases, converts points between world and screen for their trees, and
 * lists graphics in drawing order. Nested canvases defer to the outermost one: rootCanvas finds
 * it, and EventCamera and EffectiveScaleFactor read their settings from it. The root and scaler
 * lookups are cached until StructureGeneration changes. DriveRoot turns scale and camera into a
 * transform, and skips the writes when its inputs and last results still hold. GraphicsInDrawOrder
 * walks the tree of each canvas from RootCanvases and sorts the graphics of all roots together.
 */
#include "engine/Canvas.h"

#include <algorithm>

#include "engine/CanvasScaler.h"
#include "engine/FrameHooks.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"
#include "engine/SortingLayer.h"

namespace engine {

namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> all;
    return all;
}

// Overlays draw over everything the cameras draw.
int Rank(const Canvas* root) { return root->EventCamera() ? 0 : 1; }
}  // namespace

Canvas::Canvas() { Registry().push_back(this); }

Canvas::~Canvas() {
    MarkLayoutChanged();
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<Canvas*>& Canvas::All() { return Registry(); }

void Canvas::Awake() {
    MarkLayoutChanged();
    RectTransform::Ensure(gameObject);
    FrameHooks::Ensure();
    FrameHooks::InstallPointerHook();
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

Canvas* Canvas::rootCanvas() const {
    // The null test covers the first call, when the initial rootGen of 0 could match the counter.
    if (rootGen == StructureGeneration() && rootCached) return rootCached;
    const Canvas* found = this;
    const Transform* t = transform();
    // The walk goes to the top without stopping, so the last match, the outermost canvas, wins;
    // disabled canvases count too.
    for (t = t ? t->parent() : nullptr; t; t = t->parent())
        if (auto* c = t->gameObject->GetComponent<Canvas>()) found = c;
    rootGen = StructureGeneration();
    rootCached = const_cast<Canvas*>(found);
    return rootCached;
}

Camera* Canvas::EventCamera() const {
    const Canvas* root = rootCanvas();
    switch (root->renderMode) {
        case RenderMode::ScreenSpaceOverlay:
            return nullptr;
        case RenderMode::ScreenSpaceCamera:
            return root->worldCamera.get();
        case RenderMode::WorldSpace:
            return root->worldCamera ? root->worldCamera.get() : Camera::main();
    }
    return nullptr;
}

float Canvas::EffectiveScaleFactor() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode == RenderMode::WorldSpace) return 1.f;
    if (root->scalerGen != StructureGeneration()) {
        // Stamped whatever the lookup finds, so having no scaler is remembered too. Whether the
        // scaler is enabled is not cached but asked on each call.
        root->scalerGen = StructureGeneration();
        root->scalerCached = root->gameObject ? root->gameObject->GetComponent<CanvasScaler>() : nullptr;
    }
    if (CanvasScaler* scaler = root->scalerCached; scaler && scaler->enabled()) {
        if (const Camera* cam = root->EventCamera()) {
            const Rect pr = cam->pixelRect();
            return scaler->ComputeScaleFactor(pr.width, pr.height);
        }
        return scaler->ComputeScaleFactor();
    }
    return root->scaleFactor > 0.f ? root->scaleFactor : 1.f;
}

namespace {
// The root size at scale factor s (the effective one), for callers that have it already.
Vector2 SizeAt(const Canvas& c, float s) {
    if (const Camera* cam = c.EventCamera(); cam && c.renderMode == RenderMode::ScreenSpaceCamera)
        return cam->pixelRect().size() / s;
    return Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) / s;
}
}  // namespace

Vector2 Canvas::RootSize() const { return SizeAt(*this, EffectiveScaleFactor()); }

void Canvas::DriveRoot() {
    RectTransform* rt = RectTransform::Of(gameObject);
    Transform* t = transform();
    if (!rt || !t) return;
    const float s = EffectiveScaleFactor();
    // The placement follows from plain values: when none of them changed since the last time, the
    // root stands where it was put and another pass would write the very same numbers.
    Camera* camera = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.get() : nullptr;
    const Transform* ct = camera ? camera->transform() : nullptr;
    const bool plain = !camera || ct;
    // World position, angle and scale depend on the ancestors, so both chains are recorded: the
    // canvas's parents, then the camera and its parents. chainNow is a member so that its storage
    // is reused.
    chainNow.clear();
    for (const Transform* p = t->parent(); p; p = p->parent())
        chainNow.push_back({p, p->localPosition, p->localEulerAngles, p->localScale});
    for (const Transform* p = ct; p; p = p->parent())
        chainNow.push_back({p, p->localPosition, p->localEulerAngles, p->localScale});
    Driven now{};
    if (plain) {
        now.mode = renderMode;
        now.camera = camera;
        now.screenW = Screen::width();
        now.screenH = Screen::height();
        now.scale = s;
        now.planeDistance = planeDistance;
        now.orthographicSize = camera ? camera->orthographicSize : 0.f;
        now.aspect = camera ? camera->aspect() : 0.f;
        now.cameraRect = camera ? camera->rect : Rect{};
        // The canvas's own size and placement are compared with what the last call left behind, so
        // a change made elsewhere also leads to a new placement.
        now.size = Vector2(rt->sizeDelta);
        now.position = t->localPosition;
        now.euler = t->localEulerAngles;
        now.localScale = t->localScale;
        if (drivenKnown && now == driven && chainNow == drivenChain && rt->anchorMin == Vector2(0.f) &&
            rt->anchorMax == Vector2(0.f) && rt->pivot == Vector2(0.5f))
            return;
    }
    rt->anchorMin = rt->anchorMax = Vector2(0.f);
    // The pivot is the middle because pos below is the centre of the covered area.
    rt->pivot = Vector2(0.5f);
    rt->sizeDelta = SizeAt(*this, s);
    Vector3 pos;
    float scale;
    float rotZ = 0.f;
    if (Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.get() : nullptr) {
        const Rect pr = cam->pixelRect();
        pos = cam->ScreenToWorldPoint(Vector3(pr.center(), planeDistance));
        // World units per canvas unit: s pixels per unit times the world height of one pixel. With
        // s = 2, orthographicSize 5 and a rectangle 1000 pixels high this is 2 * 10 / 1000 = 0.02.
        // The lower limit of 1 avoids dividing by an empty height.
        scale = s * 2.f * cam->orthographicSize / std::max(pr.height, 1.f);
        rotZ = cam->transform()->eulerAngles().z;
    } else {
        // Without a camera one world unit is one pixel, which is why WorldToScreenPoint and
        // ScreenToWorldPoint pass coordinates through unchanged.
        pos = Vector3(static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.5f,
                      0.f);
        scale = s;
    }
    const Vector3 ps = t->parent() ? t->parent()->lossyScale() : Vector3(1.f);
    // Dividing by the parent's scale makes the world scale come out as intended: 0.02 under a
    // parent scaled by 2 needs 0.01 locally. A zero parent axis takes the value undivided.
    t->localScale = Vector3(ps.x != 0.f ? scale / ps.x : scale, ps.y != 0.f ? scale / ps.y : scale,
                            ps.z != 0.f ? scale / ps.z : scale);
    t->SetEulerAngles(Vector3(0.f, 0.f, rotZ));
    t->SetPosition(pos);
    drivenKnown = plain;
    // Recorded after the writes by reading the stored local values back, so that the exact
    // comparison above can match next time.
    if (plain) {
        now.size = Vector2(rt->sizeDelta);
        now.position = t->localPosition;
        now.euler = t->localEulerAngles;
        now.localScale = t->localScale;
        driven = now;
        drivenChain = chainNow;
    }
}

Vector2 Canvas::WorldToScreenPoint(const Vector3& world) const {
    if (const Camera* cam = EventCamera()) return Vector2(cam->WorldToScreenPoint(world));
    return Vector2(world);
}

bool Canvas::ScreenToWorldPoint(Vector2 screen, float planeZ, Vector3& world) const {
    const Camera* cam = EventCamera();
    if (!cam) {
        world = Vector3(screen, planeZ);
        return true;
    }
    const float dist = planeZ - cam->transform()->position().z;
    world = cam->ScreenToWorldPoint(Vector3(screen, dist));
    return true;
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> roots;
    for (Canvas* c : Registry())
        if (c->IsAlive() && !c->IsDestroyPending() && c->isActiveAndEnabled() && c->isRootCanvas())
            roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        const int ra = Rank(a), rb = Rank(b);
        if (ra != rb) return ra < rb;
        const int la = SortingLayer::GetLayerValueFromName(a->sortingLayerName);
        const int lb = SortingLayer::GetLayerValueFromName(b->sortingLayerName);
        if (la != lb) return la < lb;
        return a->sortingOrder < b->sortingOrder;
    });
    return roots;
}

namespace {
struct DrawItem {
    Graphic* g;
    int rank, layer, order;
    size_t seq;
};

// Visits a parent before its children and hands sorting down by value: an overriding canvas
// affects its own subtree, not its siblings. The rank still comes from the root, so nesting cannot
// move a graphic between camera and overlay drawing.
void Collect(const Transform* t, const Canvas* root, const Canvas* sorting, std::vector<DrawItem>& out) {
    const GameObject* go = t->gameObject;
    if (!go->activeInHierarchy() || go->IsDestroyPending()) return;
    if (const Canvas* c = go->GetComponent<Canvas>()) {
        if (!c->enabled()) return;  // a disabled canvas draws none of its tree
        if (c != root && c->overrideSorting) sorting = c;
    }
    for (Graphic* g : go->GetComponents<Graphic>())
        if (g->enabled())
            out.push_back({g, Rank(root), SortingLayer::GetLayerValueFromName(sorting->sortingLayerName),
                           sorting->sortingOrder, out.size()});
    for (const Transform* ch : t->children()) Collect(ch, root, sorting, out);
}
}  // namespace

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() {
    std::vector<DrawItem> items;
    for (Canvas* root : RootCanvases()) Collect(root->transform(), root, root, items);
    // Graphics of different roots can interleave: within one rank and layer, a nested canvas
    // overriding to order 5 under a root of order 0 draws over a root of order 3. seq runs on
    // across roots, so full ties keep the order of RootCanvases.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.seq < b.seq;
    });
    std::vector<Graphic*> out;
    out.reserve(items.size());
    for (auto& it : items) out.push_back(it.g);
    return out;
}

}  // namespace engine
