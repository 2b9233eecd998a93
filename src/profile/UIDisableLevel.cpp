/*
 * Switches an object on or off by comparing the current level with a threshold whenever Refresh()
 * runs.
 */
#include "profile/UIDisableLevel.h"

#include "engine/GameObject.h"
#include "profile/StageList.h"

namespace Korvane {

void UIDisableLevel::OnEnable() { Refresh(); }

void UIDisableLevel::Refresh() {
    engine::GameObject* go = target.get() ? target.get() : gameObject;
    go->SetActive(StageList::CurrentLevel() >= level);
}

}  // namespace Korvane
