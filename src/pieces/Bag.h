#pragma once
// A bag around a piece: the piece cannot be matched and stays put until the bag is hit, from its
// own cell or from beside it; the bag bursts in one frame and the piece is free.
#include <string>

#include "engine/Routine.h"
#include "engine/SpriteRenderer.h"
#include "pieces/IBlock.h"

namespace Korvane {

class SlotGravity;

class Bag : public IBlock {
  public:
    engine::Ref<engine::SpriteRenderer> spr;
    bool destroying = false;
    engine::Ref<SlotGravity> gravity;

    // How long the burst effect stays.
    static constexpr float effectLife = 1.f;

    Bag();

    void BlockCrush(bool force) override;
    bool CanBeCrushedByNearSlot() override { return true; }
    void Initialize() override;
    bool CanItContainChip() override { return true; }
    bool CanRemoveBy() override { return true; }
    int GetLevels() override { return 1; }
    void SetSortingLayer(const std::string& layer, int order) override;
    bool IsBag() const override { return true; }
    void OnDestroy() override;

  private:
    engine::Routine RemoveRoutine();
};

}  // namespace Korvane
