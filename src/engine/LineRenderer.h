#pragma once
// A polyline with widths and colours blended from start to end (lightning, guide lines).
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"

namespace engine {

class LineRenderer : public Renderer {
  public:
    float startWidth = 1.f;
    float endWidth = 1.f;
    float widthMultiplier = 1.f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    // World points when true; otherwise points in the object's local space.
    bool useWorldSpace = true;
    bool loop = false;
    std::string sprite;  // texture along the line; empty for a plain colour
    int numCapVertices = 0;
    int numCornerVertices = 0;

    int positionCount() const { return static_cast<int>(points.size()); }
    // New points start at the origin; extra points are dropped.
    void SetPositionCount(int count);
    // Out-of-range indices are ignored (logged).
    void SetPosition(int index, const Vector3& p);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& ps) { points = ps; }
    const std::vector<Vector3>& GetPositions() const { return points; }

    // Point i in world space, whatever useWorldSpace says.
    Vector3 WorldPosition(int index) const;
    // Width and colour at t in 0..1 along the line.
    float WidthAt(float t) const;
    Color ColorAt(float t) const;

  private:
    std::vector<Vector3> points;
};

}  // namespace engine
