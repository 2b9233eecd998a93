/*
 * Fills one row of the map: numbers the level buttons found among the list's children, places
 * them, hides those past the total and puts the link on the side where the path leaves the row.
 */
#include "profile/Stage.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "profile/LevelButton.h"

namespace Korvane {

void Stage::Refresh(int idx) {
    stage = idx;
    engine::GameObject* list = levelList.get();
    if (!list) list = gameObject;
    std::vector<LevelButton*> buttons;
    for (engine::Transform* child : list->transform->children())
        if (auto* b = child->gameObject->GetComponent<LevelButton>()) buttons.push_back(b);
    const int k = static_cast<int>(buttons.size());
    const bool mirrored = snake && idx % 2 == 1;
    for (int j = 0; j < k; ++j) {
        LevelButton* b = buttons[j];
        // Child order never changes, only the places: in a mirrored row of 4, button 0 takes slot
        // 3 and button 3 takes slot 0.
        const int slot = mirrored ? k - 1 - j : j;
        if (slot < static_cast<int>(slots.size()))
            if (auto* rt = engine::RectTransform::Of(b->gameObject)) rt->SetAnchoredPosition(slots[slot]);
        b->level = idx * k + j + 1;
        if (b->level > totalLevels) {
            b->gameObject->SetActive(false);
            continue;
        }
        b->gameObject->SetActive(true);
        b->Initialize(true);
    }
    if (engine::GameObject* l = link.get()) {
        // The last row has no row below to join.
        const bool lastRow = (idx + 1) * k >= totalLevels;
        l->SetActive(!lastRow);
        if (auto* rt = engine::RectTransform::Of(l)) {
            auto p = rt->anchoredPosition();
            // Taking the absolute value first makes the side depend on this row alone, so
            // refreshing the same object again does not flip it back.
            p.x = (mirrored ? -1.f : 1.f) * std::abs(p.x);
            rt->SetAnchoredPosition(p);
        }
    }
}

}  // namespace Korvane
