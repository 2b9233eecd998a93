#pragma once
// The colour bomb: strikes every piece of its colour, drawing lightning to each. Swapped with
// another special piece it first turns one simple piece of each colour into that special piece
// and then sets them all off.
#include "engine/Color.h"
#include "engine/Object.h"
#include "pieces/IBomb.h"

namespace Korvane {

class ColorBomb : public IBomb {
  public:
    int birth = 0;
    // Tint of its lightning; set per colour by the templates.
    engine::Color color = engine::Color::white();
    engine::Ref<Chip> _targetChip;

    void Awake() override;

    std::string GetChipType() override { return "ColorBomb"; }
    bool IsMatchable() override { return true; }
    bool IsBombBreaker() override { return true; }
    // Cells of the board per colour in play, rounded half to even.
    int GetPotencial() override;
    std::vector<Chip*> GetDangeredChips(std::vector<Chip*> stack) override;
    engine::Routine Destroying() override;

    void ColorMix(Chip* secondary);
    engine::Routine ColorMixRoutine(Chip* secondary);
};

}  // namespace Korvane
