#pragma once
// The weed: gone at the first accepted hit; after every move that hit no weed it spreads onto a
// simple piece next to one of the weeds.
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Routine.h"
#include "engine/SpriteRenderer.h"
#include "pieces/IBlock.h"

namespace Korvane {

class Weed : public IBlock {
  public:
    bool destroying = false;
    engine::Ref<engine::SkeletonAnimation> anim;
    engine::Ref<engine::SpriteRenderer> animmeshren;

    // Every weed on the board.
    static std::vector<Weed*> all;
    // Weeds still to grow at the next growth.
    static int seed;
    // The move count at the last weed hit (or the last growth check).
    static int lastWeedCrush;

    Weed();
    ~Weed() override;

    void BlockCrush(bool force) override;
    bool CanBeCrushedByNearSlot() override { return true; }
    void Initialize() override;
    bool CanItContainChip() override { return false; }
    bool CanRemoveBy() override { return true; }
    int GetLevels() override { return 1; }
    void SetSortingLayer(const std::string& layer, int order) override;
    void OnDestroy() override;

    // Grows up to seed weeds onto simple pieces next to the weeds, one per weed removed from the
    // count; stops when no such cell is left.
    static void Grow();

  private:
    engine::Routine RemoveRoutine();
};

}  // namespace Korvane
