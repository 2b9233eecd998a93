#pragma once
// Fades, locks or lets clicks through a whole interface subtree.
#include "engine/Component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
  public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Stops the effect of groups further up.
    bool ignoreParentGroups = false;

    // Products and conjunctions of the enabled groups from the object up to the first group that
    // ignores its parents (or the top).
    static float GroupAlpha(const GameObject* go);
    static bool GroupInteractable(const GameObject* go);
    static bool GroupBlocksRaycasts(const GameObject* go);
};

}  // namespace engine
