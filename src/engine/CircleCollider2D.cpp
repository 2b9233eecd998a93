/*
 * Tests points and rays against a disc in world space, after WorldCenter and WorldRadius have
 * applied the object's transform. The shape stays a circle even under uneven scale.
 */
#include "engine/CircleCollider2D.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace engine {

Vector2 CircleCollider2D::WorldCenter() const {
    const Transform* t = transform();
    return t ? Vector2(t->TransformPoint(Vector3(offset, 0.f))) : offset;
}

float CircleCollider2D::WorldRadius() const {
    const Transform* t = transform();
    if (!t) return radius;
    const Vector3 s = t->lossyScale();
    return std::abs(radius) * std::max(std::abs(s.x), std::abs(s.y));
}

bool CircleCollider2D::OverlapPoint(Vector2 point) const {
    const Vector2 d = point - WorldCenter();
    const float r = WorldRadius();
    return glm::dot(d, d) <= r * r;
}

Rect CircleCollider2D::bounds() const {
    const Vector2 c = WorldCenter();
    const float r = WorldRadius();
    return Rect::MinMax(c.x - r, c.y - r, c.x + r, c.y + r);
}

float CircleCollider2D::RayEntry(Vector2 origin, Vector2 direction, float maxDistance) const {
    const Vector2 c = WorldCenter();
    const float r = WorldRadius();
    const Vector2 oc = origin - c;
    const float cc = glm::dot(oc, oc) - r * r;
    if (cc <= 0.f) return 0.f;  // starts inside
    const float a = glm::dot(direction, direction);
    if (a == 0.f) return -1.f;
    const float b = glm::dot(oc, direction);
    // The quadratic for the hit uses half of its linear term, so the usual factors 4 and 2 cancel.
    const float disc = b * b - a * cc;
    if (disc < 0.f) return -1.f;
    // The smaller root is the entry point. From (-5, 0) along (1, 0) to a unit circle at the
    // origin, b = -5, cc = 24, disc = 1 and t = 4.
    const float t = (-b - std::sqrt(disc)) / a;
    return (t >= 0.f && t <= maxDistance) ? t : -1.f;
}

}  // namespace engine
