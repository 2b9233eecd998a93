#pragma once
// The bunny: a coloured, matchable goal piece that flies to the goal panel while the bunny goal
// is open and bursts in place once it is complete.
#include "engine/Object.h"
#include "pieces/IChipLogic.h"
#include "pieces/SimpleChip.h"

namespace Korvane {

class Slot;

class BunnyChip : public IChipLogic {
  public:
    BunnyChip();

    engine::Ref<Slot> _target;
    SimpleChip::TargetProperty target{&_target};

    void Awake() override;

    std::string GetChipType() override { return "BunnyChip"; }
    bool IsMatchable() override { return true; }
    bool IsBombBreaker() override { return false; }
    int GetPotencial() override;
    std::vector<Chip*> GetDangeredChips(std::vector<Chip*> stack) override;
    engine::Routine Destroying() override;
};

}  // namespace Korvane
