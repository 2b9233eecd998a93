#pragma once
// The refill of the board, one component per cell: moves the cell's resting piece on along the
// cell's gravity, or slides it diagonally into a cell no generator feeds.
#include <vector>

#include "board/Side.h"
#include "engine/Component.h"

namespace Korvane {

class Slot;
class SlotGenerator;
class SlotTeleport;

class SlotGravity : public engine::Component {
  public:
    SlotGravity();

    Slot* slot = nullptr;
    Side gravityDirection = Side::Null;
    Side fallingDirection = Side::Null;
    // True when no generator reaches this cell by straight falling.
    bool shadow = false;

    static std::vector<SlotGenerator*> generator;
    static std::vector<SlotTeleport*> slotteleports;
    static std::vector<SlotGravity*> sgs;

    static void InitReshading();
    static void Reshading();

    void GravityReaction();
    void SlideLeft();
    void SlideRight();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    // Something this cell's reaction depends on changed: run it on the next update. A cell that
    // is not woken would do nothing, so resting boards cost no reaction at all.
    void Wake() { awake = true; }
    bool IsAwake() const { return awake; }

  private:
    void Slide(int diagonalSteps);
    bool awake = true;
};

}  // namespace Korvane
