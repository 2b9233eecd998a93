#include "engine/BoxCollider2D.h"

#include <algorithm>
#include <cmath>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

namespace engine {

namespace {
// The collider's plane is its object's z; a flat (zero) scale makes the shape empty.
bool ToLocal(const Transform* t, Vector2 world, Vector2& local) {
    const Vector3 s = t->lossyScale();
    if (s.x == 0.f || s.y == 0.f) return false;
    const Vector3 l = t->InverseTransformPoint(Vector3(world, t->position().z));
    local = Vector2(l.x, l.y);
    return std::isfinite(local.x) && std::isfinite(local.y);
}
}  // namespace

bool BoxCollider2D::OverlapPoint(Vector2 point) const {
    const Transform* t = transform();
    Vector2 l;
    if (!t || !ToLocal(t, point, l)) return false;
    const Vector2 h = glm::abs(size) * 0.5f;
    // Closed on all sides: a point on the shared edge of two cells hits both, and the query
    // order decides.
    return std::abs(l.x - offset.x) <= h.x && std::abs(l.y - offset.y) <= h.y;
}

Rect BoxCollider2D::bounds() const {
    const Transform* t = transform();
    if (!t) return {};
    const Vector2 h = glm::abs(size) * 0.5f;
    float xmin = INFINITY, ymin = INFINITY, xmax = -INFINITY, ymax = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        const Vector2 c = offset + Vector2((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y);
        const Vector3 w = t->TransformPoint(Vector3(c, 0.f));
        xmin = std::min(xmin, w.x);
        ymin = std::min(ymin, w.y);
        xmax = std::max(xmax, w.x);
        ymax = std::max(ymax, w.y);
    }
    return Rect::MinMax(xmin, ymin, xmax, ymax);
}

float BoxCollider2D::RayEntry(Vector2 origin, Vector2 direction, float maxDistance) const {
    const Transform* t = transform();
    Vector2 o, e;
    if (!t || !ToLocal(t, origin, o) || !ToLocal(t, origin + direction, e)) return -1.f;
    // Slab test in local space; the parameter along the ray is the same in both spaces.
    const Vector2 d = e - o;
    const Vector2 h = glm::abs(size) * 0.5f;
    float tmin = 0.f, tmax = maxDistance;
    for (int axis = 0; axis < 2; ++axis) {
        const float lo = offset[axis] - h[axis], hi = offset[axis] + h[axis];
        if (d[axis] == 0.f) {
            if (o[axis] < lo || o[axis] > hi) return -1.f;
            continue;
        }
        float t0 = (lo - o[axis]) / d[axis], t1 = (hi - o[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        tmin = std::max(tmin, t0);
        tmax = std::min(tmax, t1);
        if (tmin > tmax) return -1.f;
    }
    return tmin;
}

}  // namespace engine
