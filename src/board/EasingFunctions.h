#pragma once

namespace Korvane {

struct EasingFunctions {
    // Quadratic ease in and out: 0 -> 0, 0.5 -> 0.5, 1 -> 1.
    static constexpr float easeInOutQuad(float t) {
        return t < 0.5f ? 2.f * t * t : (4.f - 2.f * t) * t - 1.f;
    }
};

}  // namespace Korvane
