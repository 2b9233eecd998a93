/*
 * Drops expired trail points, adds new ones and handles self-destruction, in that order, once per
 * late update.
 */
#include "engine/TrailRenderer.h"

#include <glm/geometric.hpp>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace engine {

void TrailRenderer::OnEnable() {
    // A trail re-enabled elsewhere must not draw a line from where it was.
    trail.clear();
    hadPoints = false;
}

void TrailRenderer::LateUpdate() {
    const double now = Time::time;
    // Expiry comes first, so an emitting trail that just emptied gets a new point below and does
    // not count as run dry for autodestruct.
    std::erase_if(trail, [&](const Point& p) { return now - p.born >= time; });
    if (emitting && transform()) {
        const Vector3 pos = transform()->position();
        if (trail.empty() || glm::distance(trail.back().position, pos) >= minVertexDistance)
            trail.push_back({pos, now});
    }
    if (!trail.empty()) hadPoints = true;
    if (autodestruct && hadPoints && trail.empty() && gameObject) engine::Destroy(gameObject);
}

}  // namespace engine
