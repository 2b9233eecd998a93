/*
 * Turns a position in the picture into a blend of two colours and multiplies that into the vertex
 * colour, alpha included.
 */
#include "services/Gradient.h"

#include <algorithm>
#include <cmath>

namespace Korvane {

engine::Color Gradient::Evaluate(engine::Vector2 fraction) const {
    // How far from the start edge, 0 there and 1 at the end edge.
    const float along = GradientType == Type::Vertical ? 1.f - fraction.y : fraction.x;
    // The cap keeps the divisor below at 0.01 or more.
    const float shift = std::min(std::abs(Offset), 0.99f);
    // With Offset -0.25, along 0.625 gives 0.375 / 0.75 = 0.5.
    const float t = Offset >= 0.f ? along / (1.f - shift) : (along - shift) / (1.f - shift);
    return engine::Color::Lerp(StartColor, EndColor, std::clamp(t, 0.f, 1.f));
}

engine::Color Gradient::ModifyColor(const engine::Color& vertex, engine::Vector2 fraction) const {
    const engine::Color g = Evaluate(fraction);
    return {vertex.r * g.r, vertex.g * g.g, vertex.b * g.b, vertex.a * g.a};
}

}  // namespace Korvane
