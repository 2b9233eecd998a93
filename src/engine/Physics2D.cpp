/*
 * Answers point and ray queries by testing every collider in turn. All four public queries go
 * through FindRay, which filters with Eligible, measures each hit and sorts the result; a point
 * query is a ray with zero direction. The single-result forms take the front of the sorted list.
 */
#include "engine/Physics2D.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/GameObject.h"

namespace engine {

namespace {

bool Eligible(const Collider2D* c, int layerMask) {
    if (!c->Queryable()) return false;
    if (c->isTrigger && !Physics2D::queriesHitTriggers) return false;
    const int layer = c->gameObject->layer;
    // Shifting a 32-bit mask by a layer outside 0 to 31 would be undefined. Within it, layer 2
    // fails DefaultRaycastLayers, which has only bit 2 clear.
    if (layer < 0 || layer > 31) return false;
    return (static_cast<unsigned>(layerMask) >> layer) & 1u;
}

struct Found {
    Collider2D* c;
    float key;  // distance along a ray, or 0 for a point
    float z;
    size_t index;
};

// The index makes the order total, since std::sort does not keep equal elements in place. For
// point queries every key is 0, so z decides first.
void SortFound(std::vector<Found>& f) {
    std::sort(f.begin(), f.end(), [](const Found& a, const Found& b) {
        if (a.key != b.key) return a.key < b.key;
        if (a.z != b.z) return a.z < b.z;
        return a.index < b.index;
    });
}

std::vector<Found> FindRay(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    std::vector<Found> found;
    const auto& all = Collider2D::All();
    const float len = glm::length(direction);
    const bool point = !(len > 0.f);
    // With a unit direction, t and the distance limit are in world units whatever length the
    // caller passed.
    const Vector2 dir = point ? Vector2(0.f) : direction / len;
    for (size_t i = 0; i < all.size(); ++i) {
        Collider2D* c = all[i];
        if (!Eligible(c, layerMask)) continue;
        float t;
        if (point) {
            if (!c->OverlapPoint(origin)) continue;
            t = 0.f;
        } else {
            t = c->RayEntry(origin, dir, distance);
            // A negative entry means the ray misses; 0 still counts as a hit.
            if (t < 0.f) continue;
        }
        found.push_back({c, t, c->transform()->position().z, i});
    }
    SortFound(found);
    return found;
}

RaycastHit2D ToHit(const Found& f, Vector2 origin, Vector2 direction) {
    RaycastHit2D h;
    h.collider = f.c;
    h.transform = f.c->transform();
    h.distance = f.key;
    const float len = glm::length(direction);
    // Normalises again because callers pass the raw direction: origin (1, 0), direction (0, 2) and
    // key 3 give (1, 3).
    h.point = len > 0.f ? origin + direction / len * f.key : origin;
    return h;
}

}  // namespace

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    auto f = FindRay(point, Vector2(0.f), 0.f, layerMask);
    return f.empty() ? nullptr : f.front().c;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
    std::vector<Collider2D*> out;
    for (const auto& f : FindRay(point, Vector2(0.f), 0.f, layerMask)) out.push_back(f.c);
    return out;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    auto f = FindRay(origin, direction, distance, layerMask);
    // The default hit has a null collider, so it tests as false.
    return f.empty() ? RaycastHit2D{} : ToHit(f.front(), origin, direction);
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                int layerMask) {
    std::vector<RaycastHit2D> out;
    for (const auto& f : FindRay(origin, direction, distance, layerMask))
        out.push_back(ToHit(f, origin, direction));
    return out;
}

}  // namespace engine
