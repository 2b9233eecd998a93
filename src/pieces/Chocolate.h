#pragma once
// Chocolate over a piece: the piece stays matchable and stays put; a hit on the cell itself (not
// from beside it) melts the chocolate, and the piece keeps its place.
#include <string>

#include "engine/Animation.h"
#include "engine/Routine.h"
#include "engine/SpriteRenderer.h"
#include "pieces/IBlock.h"

namespace Korvane {

class SlotGravity;

class Chocolate : public IBlock {
  public:
    engine::Ref<engine::SkeletonAnimation> anim;
    engine::Ref<engine::SpriteRenderer> meshrend;
    bool destroying = false;
    // The cell's gravity, off while the chocolate holds the piece.
    engine::Ref<SlotGravity> gravity;

    Chocolate();

    void BlockCrush(bool force) override;
    bool CanBeCrushedByNearSlot() override { return false; }
    void Initialize() override;
    bool CanItContainChip() override { return true; }
    bool CanRemoveBy() override { return true; }
    int GetLevels() override { return 1; }
    void SetSortingLayer(const std::string& layer, int order) override;
    void OnDestroy() override;

  private:
    engine::Routine RemoveRoutine();
};

}  // namespace Korvane
