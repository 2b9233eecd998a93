#include "scene/StoreGridLayout.h"

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace Korvane::scene {

void StoreGridLayout::LateUpdate() { Arrange(); }

void StoreGridLayout::Arrange() {
    std::vector<engine::RectTransform*> items;
    for (engine::Transform* t : transform()->children())
        if (t->gameObject->activeSelf())
            if (auto* r = engine::RectTransform::Of(t->gameObject)) items.push_back(r);
    const int cols = std::max(1, columns);
    for (size_t i = 0; i < items.size(); ++i) {
        const int row = static_cast<int>(i) / cols;
        const int col = static_cast<int>(i) % cols;
        const int inRow = std::min(cols, static_cast<int>(items.size()) - row * cols);
        const float rowWidth = inRow * cell.x + (inRow - 1) * spacing.x;
        engine::RectTransform* r = items[i];
        r->anchorMin = r->anchorMax = engine::Vector2(0.5f, 1.f);
        r->pivot = engine::Vector2(0.5f, 1.f);
        r->sizeDelta = cell;
        r->SetAnchoredPosition(engine::Vector2(-rowWidth * 0.5f + cell.x * 0.5f + col * (cell.x + spacing.x),
                                               -row * (cell.y + spacing.y)));
    }
}

}  // namespace Korvane::scene
