#pragma once
// A fading line behind a moving object: a point is dropped whenever the object has moved far
// enough, and each point lives `time` seconds of the world's scaled clock.
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"

namespace engine {

class TrailRenderer : public Renderer {
  public:
    float time = 5.f;
    float minVertexDistance = 0.1f;
    float startWidth = 1.f;
    float endWidth = 1.f;
    Color startColor = Color::white();  // at the object
    Color endColor = Color::white();    // at the oldest point
    bool emitting = true;
    // Destroys the object once it has no points left after having had some.
    bool autodestruct = false;
    std::string sprite;

    struct Point {
        Vector3 position;
        double born;
    };
    // Oldest first; world space.
    const std::vector<Point>& points() const { return trail; }
    int positionCount() const { return static_cast<int>(trail.size()); }
    void Clear() { trail.clear(); }

    void OnEnable() override;
    void LateUpdate() override;

  private:
    std::vector<Point> trail;
    bool hadPoints = false;
};

}  // namespace engine
