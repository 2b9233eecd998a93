#pragma once
#include "engine/Collider2D.h"

namespace engine {

// A disc of `radius` around `offset`; the radius scales with the larger of the x and y scale.
class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f;

    Vector2 WorldCenter() const;
    float WorldRadius() const;
    bool OverlapPoint(Vector2 point) const override;
    Rect bounds() const override;
    float RayEntry(Vector2 origin, Vector2 direction, float maxDistance) const override;
};

}  // namespace engine
