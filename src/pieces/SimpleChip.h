#pragma once
// The ordinary coloured piece: bursts in place, flies to the goal panel while its colour is
// still wanted, or flies into the cell where a match makes a special piece.
#include "engine/Object.h"
#include "pieces/IChipLogic.h"

namespace Korvane {

class Slot;

class SimpleChip : public IChipLogic {
  public:
    // Write-only: `simple->target = cell;` makes the piece fly into that cell instead of bursting.
    class TargetProperty {
      public:
        explicit TargetProperty(engine::Ref<Slot>* field) : field(field) {}
        TargetProperty(const TargetProperty&) = delete;
        TargetProperty& operator=(Slot* s);

      private:
        engine::Ref<Slot>* field;
    };

    engine::Ref<Slot> _target;
    TargetProperty target{&_target};

    std::string GetChipType() override { return "SimpleChip"; }
    bool IsMatchable() override { return true; }
    bool IsBombBreaker() override { return true; }
    int GetPotencial() override { return 1; }
    std::vector<Chip*> GetDangeredChips(std::vector<Chip*> stack) override;
    engine::Routine Destroying() override;
};

}  // namespace Korvane
