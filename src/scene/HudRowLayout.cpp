#include "scene/HudRowLayout.h"

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace Korvane::scene {

HudRowLayout::HudRowLayout() { name = "HudRowLayout"; }

void HudRowLayout::LateUpdate() { Arrange(); }

void HudRowLayout::Arrange() {
    engine::RectTransform* own = engine::RectTransform::Of(gameObject);
    if (!own) return;
    std::vector<engine::RectTransform*> items;
    float total = 0.f;
    for (engine::Transform* t : transform()->children()) {
        if (!t->gameObject->activeSelf()) continue;
        if (auto* r = engine::RectTransform::Of(t->gameObject)) {
            items.push_back(r);
            total += r->sizeDelta.x;
        }
    }
    if (items.empty()) return;
    total += spacing * static_cast<float>(items.size() - 1);
    const float width = own->rect().width;
    const float k = shrinkToFit && total > width && total > 0.f ? width / total : 1.f;
    float x = -total * k * 0.5f;
    for (engine::RectTransform* r : items) {
        const float w = r->sizeDelta.x * k;
        r->anchorMin.x = r->anchorMax.x = 0.5f;
        r->pivot.x = 0.5f;
        r->SetAnchoredPosition(engine::Vector2(x + w * 0.5f, r->anchoredPosition().y));
        r->transform()->localScale = engine::Vector3(k, k, 1.f);
        x += w + spacing * k;
    }
}

}  // namespace Korvane::scene
