#pragma once
// Coins for watching a rewarded video: the offer shows while a video is loaded, and once paid it
// stays away until the page opens again.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "services/AdsAssistantS.h"

namespace Korvane {

class FreeCoins : public engine::Component {
  public:
    engine::Ref<engine::GameObject> content;
    engine::Ref<engine::Transform> target;
    AdsAssistantS::Placement placement = AdsAssistantS::Placement::DefaultRewardedVideo;
    bool regenBlock = false;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void Claim(int coins);

  private:
    void Show(bool available);
    engine::Routine ClaimRoutine(int coins);
    int listener = 0;
    bool running = false;
};

}  // namespace Korvane
