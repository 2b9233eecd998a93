/*
 * Each frame, after the ordinary updates, the banner's pixel height is converted to the parent's
 * units and the object is placed that far below the position stored in Start.
 */
#include "services/BelowBanner.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "services/AdProvider.h"
#include "services/AdsAssistantS.h"

namespace Korvane {

void BelowBanner::Start() {
    if (engine::RectTransform* rt = engine::RectTransform::Of(gameObject)) home = rt->anchoredPosition();
}

void BelowBanner::LateUpdate() {
    engine::RectTransform* rt = engine::RectTransform::Of(gameObject);
    if (!rt) return;
    const AdProvider* ads = AdsAssistantS::main ? AdsAssistantS::main->Provider() : nullptr;
    const float pixels = ads ? ads->BannerHeight() : 0.f;
    // The banner speaks in screen pixels; the parent's rectangle tells how many make one unit.
    float units = 0.f;
    // A 100 pixel banner, with a parent 800 units high that covers 1600 screen pixels, gives 100 *
    // 800 / 1600 = 50 units. Without a measurable parent the shift is 0.
    if (pixels > 0.f) {
        if (engine::RectTransform* parent = rt->parentRect()) {
            engine::Vector2 c[4];
            parent->GetScreenCorners(c);
            const float screenHeight = std::abs(c[1].y - c[0].y);
            const float height = parent->rect().height;
            if (screenHeight > 0.f && height > 0.f) units = pixels * height / screenHeight;
        }
    }
    if (units == offset) return;
    offset = units;
    // Counted from home, so repeated changes never add up.
    rt->SetAnchoredPosition({home.x, home.y - offset});
}

}  // namespace Korvane
