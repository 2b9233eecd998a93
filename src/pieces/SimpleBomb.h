#pragma once
// The area bomb: clears the 3x3 square around it and the cell two steps away in each straight
// direction. Two of them swapped together clear a diamond of radius 3.
#include "board/int2.h"
#include "engine/Color.h"
#include "pieces/IBomb.h"

namespace Korvane {

class SimpleBomb : public IBomb {
  public:
    // Event count when made (the birth guard).
    int birth = 0;
    engine::Color color = engine::Color::white();

    void Awake() override;

    std::string GetChipType() override { return "SimpleBomb"; }
    bool IsMatchable() override { return true; }
    bool IsBombBreaker() override { return true; }
    int GetPotencial() override { return 7; }
    std::vector<Chip*> GetDangeredChips(std::vector<Chip*> stack) override;
    engine::Routine Destroying() override;

    // The neighbour hit of the explosion: spares ultra colour bombs, blocks take no forced hit.
    void NeighborMustDie(int2 coord);
    // The cell hit of the mix: forced block hit, jam, and no piece spared.
    void Crush(int2 coord);

    // Mix entry point: the diamond of radius 3. The secondary piece is not used.
    void SimpleMix(Chip* secondary);
    engine::Routine SimpleMixRoutine(Chip* secondary);
};

}  // namespace Korvane
