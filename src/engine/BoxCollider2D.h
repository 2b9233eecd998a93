#pragma once
#include "engine/Collider2D.h"

namespace engine {

// A rectangle of `size` centred on `offset` in the object's local plane.
class BoxCollider2D : public Collider2D {
  public:
    Vector2 size{1.f, 1.f};

    bool OverlapPoint(Vector2 point) const override;
    Rect bounds() const override;
    float RayEntry(Vector2 origin, Vector2 direction, float maxDistance) const override;
};

}  // namespace engine
