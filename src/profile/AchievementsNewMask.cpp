/*
 * Switches all children of its transform on or off together, by whether AchievementsAssistant
 * counts anything claimable. The two listeners live from enable to disable, and both lead to
 * Refresh.
 */
#include "profile/AchievementsNewMask.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "profile/AchievementsAssistant.h"
#include "profile/ProfileAssistant.h"
#include "session/UIAssistant.h"

namespace Korvane {

void AchievementsNewMask::OnEnable() {
    // Zero stands for not subscribed, so enabling twice adds no second listener.
    if (!itemsListener) itemsListener = ProfileAssistant::onItemsChanged.AddListener([this] { Refresh(); });
    if (!pageListener)
        pageListener = UIAssistant::onShowPage.AddListener([this](const std::string&) { Refresh(); });
    Refresh();
}

void AchievementsNewMask::OnDisable() {
    ProfileAssistant::onItemsChanged.RemoveListener(itemsListener);
    UIAssistant::onShowPage.RemoveListener(pageListener);
    itemsListener = pageListener = 0;
}

void AchievementsNewMask::Refresh() {
    // Without an AchievementsAssistant the children are hidden.
    const bool show = AchievementsAssistant::main && AchievementsAssistant::main->GetCountCanClaim() > 0;
    for (engine::Transform* child : transform()->children()) child->gameObject->SetActive(show);
}

}  // namespace Korvane
