#pragma once
// The claim screen every reward goes through ("Reward", "RewardBox"): it shows the pending
// reward and pays it once, or twice for a rewarded video.
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Text.h"
#include "profile/PieceReward.h"

namespace Korvane {

class BonusTab : public engine::Component {
  public:
    // The pending reward, shared by every claim screen.
    static MapReward currentReward;
    static void SetReward(const std::string& id, int count, RewardType type, int level);
    // The map chest rewards already claimed are kept in the profile's given lists under this key.
    static constexpr const char* claimedChestsKey = "level";

    // "x N" of the reward.
    engine::Ref<engine::Text> count;
    // Children named by item id; only the reward's shows.
    engine::Ref<engine::GameObject> items;

    void OnEnable() override;
    void Refresh();

    void ClaimJust();
    void ClaimDouble();
    // Pays multiplier x count of the pending reward, then leaves the screen.
    void Claim(int multiplier);
    // Claimed since the screen opened: further presses pay nothing.
    bool Claimed() const { return claimed; }

  private:
    engine::Routine ClaimDoubleRoutine();
    bool claimed = false;
    bool videoRunning = false;
};

}  // namespace Korvane
