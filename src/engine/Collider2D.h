#pragma once
// Base of the 2D shapes that point queries hit. Shapes live in the plane of their object and
// follow its position, z rotation and scale.
#include <vector>

#include "engine/Component.h"
#include "engine/Rect.h"
#include "engine/Transform.h"

namespace engine {

class Collider2D : public Component {
  public:
    Collider2D();
    ~Collider2D() override;

    Vector2 offset{0.f};
    bool isTrigger = false;

    // Whether the world point lies in the shape (enabled or not; Physics2D checks that).
    virtual bool OverlapPoint(Vector2 point) const = 0;
    // World-space bounding box in x and y.
    virtual Rect bounds() const = 0;
    // Distance along a 2D ray to where it enters the shape; negative when it misses.
    // A ray starting inside gives 0.
    virtual float RayEntry(Vector2 origin, Vector2 direction, float maxDistance) const = 0;

    // Enabled, on an active object, and not yet destroyed (a Destroy takes effect at the end of the frame).
    bool Queryable() const;

    // Every collider of the world, in creation order.
    static const std::vector<Collider2D*>& All();
};

}  // namespace engine
