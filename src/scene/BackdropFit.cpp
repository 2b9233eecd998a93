/*
 * Refits a centred picture in LateUpdate, so that it follows changes of its parent's size.
 */
#include "scene/BackdropFit.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace Korvane::scene {

BackdropFit::BackdropFit() { name = "BackdropFit"; }

void BackdropFit::LateUpdate() { Fit(); }

void BackdropFit::Fit() {
    engine::RectTransform* own = engine::RectTransform::Of(gameObject);
    engine::RectTransform* parent = own ? own->parentRect() : nullptr;
    if (!parent || pictureSize.x <= 0.f || pictureSize.y <= 0.f) return;
    const engine::Rect p = parent->rect();
    // The larger ratio covers both axes: a 1080x1920 picture in a 1080x2400 parent takes 1.25,
    // becoming 1350x2400 with 135 cut from each side.
    const float k = std::max(p.width / pictureSize.x, p.height / pictureSize.y);
    own->anchorMin = own->anchorMax = own->pivot = engine::Vector2(0.5f);
    own->sizeDelta = pictureSize * k;
    own->SetAnchoredPosition(engine::Vector2(0.f));
}

}  // namespace Korvane::scene
