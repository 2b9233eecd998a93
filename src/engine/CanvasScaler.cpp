/*
 * Works out pixels per canvas unit by one of three modes, falling back to 1 when a setting or size
 * it would use is not positive.
 */
#include "engine/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/Screen.h"

namespace engine {

float CanvasScaler::ComputeScaleFactor() const {
    return ComputeScaleFactor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

float CanvasScaler::ComputeScaleFactor(float w, float h) const {
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize:
            return scaleFactor > 0.f ? scaleFactor : 1.f;
        case ScaleMode::ConstantPhysicalSize:
            return defaultSpriteDPI > 0.f ? Screen::dpi() / defaultSpriteDPI : 1.f;
        case ScaleMode::ScaleWithScreenSize:
            break;
    }
    if (referenceResolution.x <= 0.f || referenceResolution.y <= 0.f || w <= 0.f || h <= 0.f) return 1.f;
    const float sx = w / referenceResolution.x, sy = h / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(sx, sy);
        case ScreenMatchMode::Shrink:
            return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    const float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    // The cache is keyed on each input of the formula, so changed settings need no explicit reset.
    Blend& b = lastBlend;
    if (b.w == w && b.h == h && b.m == m && b.reference == referenceResolution) return b.result;
    // Interpolates the logarithms: sx = 1, sy = 4 and m = 0.5 give exp2(1) = 2, so halving and
    // doubling balance out, where a plain average would give 2.5.
    b = {w, h, m, referenceResolution, std::exp2(std::log2(sx) + (std::log2(sy) - std::log2(sx)) * m)};
    return b.result;
}

}  // namespace engine
