#pragma once
// The thorn: takes no damage and covers no piece. Every third move that stood, once the board is
// quiet, each thorn jumps onto a random simple piece elsewhere on the board and bursts the simple
// pieces around its landing cell.
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Routine.h"
#include "engine/SpriteRenderer.h"
#include "pieces/IBlock.h"

namespace Korvane {

class Thorn : public IBlock {
  public:
    bool destroying = false;
    engine::Ref<engine::SkeletonAnimation> anim;
    engine::Ref<engine::SpriteRenderer> animmeshren;
    // Where the next punch lands.
    engine::Ref<Slot> target;

    // Every thorn on the board.
    static std::vector<Thorn*> all;
    // The move count at the last jump (or when the thorns arrived).
    static int lastSwapEvent;
    // Moves between two jumps.
    static constexpr int punchCountTime = 3;
    // The jump from one cell to the other.
    static constexpr float moveTime = 0.5f;

    Thorn();
    ~Thorn() override;

    void BlockCrush(bool) override {}
    bool CanBeCrushedByNearSlot() override { return false; }
    void Initialize() override;
    bool CanItContainChip() override { return false; }
    bool CanRemoveBy() override { return false; }
    int GetLevels() override { return 1; }
    void SetSortingLayer(const std::string& layer, int order) override;
    void OnDestroy() override;

    // Every thorn picks its own cell (a simple piece without a block, not taken by an earlier
    // thorn in this call) and jumps there. A thorn without such a cell stays.
    static void Moving();
    // Jumps to target, when one is set.
    void Punch();
    // True while a thorn is on its way or landing.
    static bool AnyPunching();

  private:
    engine::Routine PunchRoutine();
    // Run by one thorn for all: jumps after every punchCountTime moves, on a quiet board.
    engine::Routine WatchRoutine();
    bool punching = false;
};

}  // namespace Korvane
