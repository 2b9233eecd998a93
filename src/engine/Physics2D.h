#pragma once
// Point and ray queries against the 2D colliders of the world. There is no simulation; the
// game only asks what lies under a point.
#include <cmath>
#include <vector>

#include "engine/Collider2D.h"

namespace engine {

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Transform* transform = nullptr;
    Vector2 point{0.f};
    float distance = 0.f;
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
  public:
    static constexpr int AllLayers = -1;
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;

    // Whether trigger colliders answer queries.
    static inline bool queriesHitTriggers = true;

    // Of the colliders under the point, the one with the lowest z (the nearest to a camera
    // looking along +z); equal z goes by creation. Null when none.
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = DefaultRaycastLayers);
    // All colliders under the point, lowest z first, then creation order.
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = DefaultRaycastLayers);
    // First collider the ray enters within distance. A zero direction asks about the origin only.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = INFINITY,
                                int layerMask = DefaultRaycastLayers);
    // Every collider the ray enters within distance, nearest first.
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = INFINITY,
                                                int layerMask = DefaultRaycastLayers);
};

}  // namespace engine
