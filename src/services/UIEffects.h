#pragma once
// Publishes the interface anchors that coins and booster icons fly to: its own transform (the
// layer the flyers move on) and the two targets.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace Korvane {

class UIEffects : public engine::Component {
  public:
    static engine::Ref<engine::Transform> uiSlot;
    static engine::Ref<engine::Transform> targetCoin;
    static engine::Ref<engine::Transform> targetBooster;

    engine::Ref<engine::Transform> targetCoins;
    engine::Ref<engine::Transform> targetBoosters;

    UIEffects();
    ~UIEffects() override;

    // Publishes the anchors. Also callable after the targets are set on a live component.
    void Awake() override;
    void Publish();
};

}  // namespace Korvane
