#pragma once
// Axis-aligned rectangle: x, y is the lower-left corner (y grows upwards, as on screen and in the UI).
#include <algorithm>

#include "engine/Transform.h"

namespace engine {

struct Rect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    static Rect MinMax(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    float xMin() const { return std::min(x, x + width); }
    float yMin() const { return std::min(y, y + height); }
    float xMax() const { return std::max(x, x + width); }
    float yMax() const { return std::max(y, y + height); }
    Vector2 min() const { return {xMin(), yMin()}; }
    Vector2 max() const { return {xMax(), yMax()}; }
    Vector2 position() const { return {x, y}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Lower and left edges belong to the rectangle, upper and right ones do not, so two
    // rectangles that share an edge never both contain a point on it.
    bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
    bool operator==(const Rect& o) const = default;
};

}  // namespace engine
