/*
 * Combines the group settings that apply to an object by walking from it towards the top of the
 * hierarchy. The three queries share WalkGroups and start from the neutral value, so an object
 * without groups gets 1 or true.
 */
#include "engine/CanvasGroup.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace engine {

namespace {
template <class F>
void WalkGroups(const GameObject* go, F&& f) {
    for (const Transform* t = go ? go->transform : nullptr; t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            f(*g);
            // The remaining groups on this object still count; a disabled group neither
            // contributes nor stops the walk.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::GroupAlpha(const GameObject* go) {
    float a = 1.f;
    WalkGroups(go, [&](const CanvasGroup& g) { a *= std::clamp(g.alpha, 0.f, 1.f); });
    return a;
}

bool CanvasGroup::GroupInteractable(const GameObject* go) {
    bool ok = true;
    WalkGroups(go, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool CanvasGroup::GroupBlocksRaycasts(const GameObject* go) {
    bool ok = true;
    WalkGroups(go, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

}  // namespace engine
