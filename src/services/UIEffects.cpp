#include "services/UIEffects.h"

namespace Korvane {

engine::Ref<engine::Transform> UIEffects::uiSlot;
engine::Ref<engine::Transform> UIEffects::targetCoin;
engine::Ref<engine::Transform> UIEffects::targetBooster;

UIEffects::UIEffects() = default;

UIEffects::~UIEffects() {
    // The anchors are weak references: they read as null once their objects are gone.
}

void UIEffects::Awake() { Publish(); }

void UIEffects::Publish() {
    uiSlot = transform();
    targetCoin = targetCoins;
    targetBooster = targetBoosters;
}

}  // namespace Korvane
