/*
 * Filters the tab's direct children by comparing each one's goodId with the selected booster,
 * again whenever the component is enabled or Refresh() is called.
 */
#include "profile/StoreBoosterTab.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "profile/BoosterShopButton.h"
#include "profile/FrellStorePurchaser.h"

namespace Korvane {

void StoreBoosterTab::OnEnable() { Refresh(); }

void StoreBoosterTab::Refresh() {
    const std::string selected = BoosterShopButton::SelectedBooster();
    const std::vector<engine::Transform*> children = transform()->children();
    for (engine::Transform* child : children) {
        auto* bundle = child->gameObject->GetComponent<FrellStorePurchaser>();
        // A child without that component keeps whatever active state it has.
        if (!bundle) continue;
        // Nothing chosen: the whole list.
        child->gameObject->SetActive(selected.empty() || bundle->goodId == selected);
    }
}

}  // namespace Korvane
