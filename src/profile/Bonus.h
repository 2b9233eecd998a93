#pragma once
// A reward chest on the map. Tapped, it hands its reward to the reward tab and opens the reward
// page, or the page that asks to clear more levels while its level is not reached.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/EventSystem.h"
#include "profile/PieceReward.h"

namespace Korvane {

class Bonus : public engine::Component, public engine::IPointerClickHandler {
  public:
    // The reward tab's SetReward(itemid, count, type, level). Until the tab exists the pages
    // show the reward themselves (their "Reward" text).
    static std::function<void(const std::string& itemid, int count, RewardType type, int level)> setReward;

    MapReward reward{1, "coins", 0, RewardType::Level};

    void OnPointerClick(engine::PointerEventData& e) override;
    // The tap: the page it opened ("NeedMoreClear" or "Reward").
    std::string Open();
    // The words the pages show for a reward.
    static std::string Describe(const MapReward& reward, bool reached);
};

}  // namespace Korvane
