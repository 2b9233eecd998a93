/*
 * Keeps the fill finite and within 0..1; NaN and infinities become 0.
 */
#include "engine/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Image::SetFillAmount(float v) { fill = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }

}  // namespace engine
