#pragma once
// Line and cross bombs: one kind whose data says which directions its wave runs. The wave goes
// one cell further every 0.1 s until it has left the board in every direction.
#include <string>
#include <vector>

#include "board/Side.h"
#include "board/int2.h"
#include "pieces/IBomb.h"

namespace Korvane {

class CrossBomb : public IBomb {
  public:
    // "CrossBomb", or "HLineBomb" / "VLineBomb" on the line templates.
    std::string type = "CrossBomb";
    std::vector<Side> sides{Side::Left, Side::Right, Side::Top, Side::Bottom};
    int birth = 0;

    void Awake() override;

    std::string GetChipType() override { return type; }
    bool IsMatchable() override { return true; }
    bool IsBombBreaker() override { return true; }
    int GetPotencial() override;
    std::vector<Chip*> GetDangeredChips(std::vector<Chip*> stack) override;
    engine::Routine Destroying() override;

    // The wave's cell hit: forced block hit, jam, spares ultra colour bombs. True when coord lies
    // inside the board rectangle, whether or not a cell is there.
    static bool Crush(int2 coord, const std::string& jamType);

    // Mix entry points; none of them uses the secondary piece.
    // Becomes a four-way cross and goes off.
    void LineMix(Chip* secondary);
    // An eight-way wave, a step every 0.05 s.
    void CrossMix(Chip* secondary);
    // A three-cell-wide cross reaching 11 cells.
    void CrossSimpleMix(Chip* secondary);
    engine::Routine CrossMixRoutine();
    engine::Routine CrossSimpleMixRoutine();

    bool Has(Side s) const;
};

}  // namespace Korvane
