/*
 * Switches its children on or off by comparing the profile's amount of one item with a set value.
 * The inventory event, Start and OnEnable all lead to Refresh, which works the state out anew.
 * Only the children are toggled, so the mask itself stays active and can react to the next change.
 */
#include "profile/ItemMask.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "profile/ProfileAssistant.h"

namespace Korvane {

bool Compare(int amount, ComparisonOperator op, int value) {
    switch (op) {
        case ComparisonOperator::Less:
            return amount < value;
        case ComparisonOperator::Greater:
            return amount > value;
        case ComparisonOperator::Equal:
            return amount == value;
        case ComparisonOperator::EqualLess:
            return amount <= value;
        case ComparisonOperator::EqualGreater:
            return amount >= value;
        case ComparisonOperator::NotEqual:
            return amount != value;
    }
    // Reached only by a number outside the enum; the children are then hidden.
    return false;
}

void ItemMask::Awake() {
    listener = ProfileAssistant::onItemsChanged.AddListener([this] {
        if (isActiveAndEnabled()) Refresh();
    });
}

void ItemMask::OnDestroy() { ProfileAssistant::onItemsChanged.RemoveListener(listener); }

void ItemMask::Start() { Refresh(); }

void ItemMask::OnEnable() { Refresh(); }

void ItemMask::Refresh() {
    const UserProfile* p = ProfileAssistant::main ? ProfileAssistant::main->local_profile.get() : nullptr;
    // Without a profile the amount counts as 0, so Equal with value 0 shows the children.
    const bool show = Compare(p ? p->Item(itemID) : 0, mustBe, value);
    const std::vector<engine::Transform*> children = transform()->children();
    for (engine::Transform* child : children) child->gameObject->SetActive(show);
}

}  // namespace Korvane
