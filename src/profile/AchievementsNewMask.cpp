#include "profile/AchievementsNewMask.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "profile/AchievementsAssistant.h"

namespace Korvane {

void AchievementsNewMask::OnEnable() { Refresh(); }

void AchievementsNewMask::Refresh() {
    const bool show = AchievementsAssistant::main && AchievementsAssistant::main->GetCountCanClaim() > 0;
    for (engine::Transform* child : transform()->children()) child->gameObject->SetActive(show);
}

}  // namespace Korvane
