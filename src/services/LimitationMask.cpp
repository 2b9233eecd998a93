/*
 * On each enabling, switches its direct children on or off by the level's limit; with no level
 * loaded they are hidden.
 */
#include "services/LimitationMask.h"

#include <vector>

#include "engine/GameObject.h"

namespace Korvane {

LimitationMask::LimitationMask() { name = "LimitationMask"; }

void LimitationMask::OnEnable() {
    const bool show = LevelProfile::main && LevelProfile::main->limitation == visibleMask;
    // Collected first, so switching a child cannot disturb the walk over the child list.
    std::vector<engine::Ref<engine::GameObject>> kids;
    for (engine::Transform* t : transform()->children()) kids.emplace_back(t->gameObject);
    for (auto& k : kids)
        if (engine::GameObject* g = k.get()) g->SetActive(show);
}

}  // namespace Korvane
