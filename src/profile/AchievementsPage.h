#pragma once
// The achievements page: one row per achievement that has tiers, in a scrolling list, each row an
// `Achievements` entry. The rows are laid out anew whenever the page opens, so they show the
// progress made since.
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "profile/RecyclingListView.h"

namespace Korvane {

class AchievementsPage : public engine::Component {
  public:
    engine::Ref<RecyclingListView> listView;
    // Makes one row (carrying an `Achievements`) under parent.
    std::function<engine::GameObject*(engine::Transform* parent)> rowTemplate;

    void OnEnable() override;

    // The types the page lists: those with tiers, in the order of the types.
    static std::vector<std::string> Types();
    const std::vector<std::string>& Shown() const { return shown; }

  private:
    std::vector<std::string> shown;
};

}  // namespace Korvane
