#pragma once
// The stone: not matchable; one hit from a neighbouring match or any bomb removes it.
#include "pieces/IChipLogic.h"

namespace Korvane {

class StoneChip : public IChipLogic {
  public:
    StoneChip();

    std::string GetChipType() override { return "Stone"; }
    bool IsMatchable() override { return false; }
    bool IsBombBreaker() override { return false; }
    int GetPotencial() override;
    std::vector<Chip*> GetDangeredChips(std::vector<Chip*> stack) override;
    engine::Routine Destroying() override;
};

}  // namespace Korvane
