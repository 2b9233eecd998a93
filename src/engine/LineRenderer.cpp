/*
 * Stores a line's points and computes its world positions, widths and colours on request.
 */
#include "engine/LineRenderer.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {

void LineRenderer::SetPositionCount(int count) {
    // A negative count cast to size_t would become enormous, hence the floor of 0.
    points.resize(static_cast<size_t>(std::max(0, count)), Vector3(0.f));
}

void LineRenderer::SetPosition(int index, const Vector3& p) {
    if (index < 0 || index >= positionCount()) {
        Log::Warning("line '{}': point {} set with {} points", name, index, positionCount());
        return;
    }
    points[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3(0.f);
    return points[static_cast<size_t>(index)];
}

Vector3 LineRenderer::WorldPosition(int index) const {
    const Vector3 p = GetPosition(index);
    // Without a transform the stored point is returned unchanged.
    return useWorldSpace || !transform() ? p : transform()->TransformPoint(p);
}

float LineRenderer::WidthAt(float t) const {
    t = std::clamp(t, 0.f, 1.f);
    // Widths 2 to 4 with multiplier 0.5 give (2 + 2 * 0.5) * 0.5 = 1.5 halfway.
    return (startWidth + (endWidth - startWidth) * t) * widthMultiplier;
}

Color LineRenderer::ColorAt(float t) const { return Color::Lerp(startColor, endColor, t); }

}  // namespace engine
