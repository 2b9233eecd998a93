/*
 * Builds its list of type names on enabling and drives the recycling list from it through three
 * callbacks. They index the same stored list, so row i stays the same type until the page is
 * enabled again.
 */
#include "profile/AchievementsPage.h"

#include "profile/AchievementType.h"
#include "profile/Achievements.h"
#include "profile/AchievementsAssistant.h"

namespace Korvane {

std::vector<std::string> AchievementsPage::Types() {
    std::vector<std::string> out;
    const AchievementsAssistant* a = AchievementsAssistant::main;
    if (!a) return out;
    for (std::string_view name : kAchievementTypeNames) {
        // A type missing from the base table, or with an empty entry, gets no row.
        auto it = a->achieves_base.find(std::string(name));
        if (it != a->achieves_base.end() && !it->second.empty()) out.emplace_back(name);
    }
    return out;
}

void AchievementsPage::OnEnable() {
    RecyclingListView* view = listView.get();
    if (!view) return;
    shown = Types();
    view->rowKind = [this](int i) { return i >= 0 && i < static_cast<int>(shown.size()) ? "row" : ""; };
    view->makeRow = [this](const std::string&, engine::Transform* parent) {
        return rowTemplate ? rowTemplate(parent) : nullptr;
    };
    view->refreshRow = [this](int i, engine::GameObject* row) {
        if (i < 0 || i >= static_cast<int>(shown.size())) return;
        if (auto* entry = row->GetComponent<Achievements>()) entry->SetType(shown[i]);
    };
    // The callbacks must be set before this, as the list builds its rows through them.
    view->Initialize(static_cast<int>(shown.size()));
    view->ScrollToRow(0);
}

}  // namespace Korvane
