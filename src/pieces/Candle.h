#pragma once
// The candle: never removed; the first accepted hit lights it for good, and a lit candle no longer
// counts toward the candle goal.
#include <string>

#include "engine/Animation.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/SpriteRenderer.h"
#include "pieces/IBlock.h"

namespace Korvane {

class SlotGravity;

class Candle : public IBlock {
  public:
    engine::Ref<engine::SpriteRenderer> sprite;
    // The flame, shown once lit.
    engine::Ref<engine::GameObject> candleFire;
    bool onCandle = false;
    engine::Ref<SlotGravity> gravity;
    engine::Ref<engine::SkeletonAnimation> anim;

    // The catching-fire clip before the flame burns steadily.
    static constexpr float lightTime = 0.5f;

    Candle();

    void Start() override;
    void BlockCrush(bool force) override;
    bool CanBeCrushedByNearSlot() override { return true; }
    void Initialize() override;
    bool CanItContainChip() override { return false; }
    bool CanRemoveBy() override { return false; }
    int GetLevels() override { return 1; }
    void SetSortingLayer(const std::string& layer, int order) override;
    void OnDestroy() override;

    bool isOn() const { return onCandle; }

  private:
    engine::Routine LightRoutine();
};

}  // namespace Korvane
