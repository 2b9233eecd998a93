#pragma once
// What a piece kind answers. Every piece object carries one Chip and exactly one component
// deriving from this; the Chip reads the kind name from it once and runs its Destroying routine.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace Korvane {

class Chip;

class IChipLogic : public engine::Component {
  public:
    virtual std::string GetChipType() = 0;
    virtual bool IsMatchable() = 0;
    virtual bool IsBombBreaker() = 0;
    virtual int GetPotencial() = 0;
    // Adds to stack the pieces that would go with this one and returns the list (a kind may
    // answer with a list of its own). Pass the stack in by value and keep what comes back.
    virtual std::vector<Chip*> GetDangeredChips(std::vector<Chip*> stack) = 0;
    // The kind's own destruction; Chip::DestroyChip runs it and waits for it.
    virtual engine::Routine Destroying() = 0;

    // The Chip on the same object, looked up on first use.
    Chip* chip();

  protected:
    Chip* _chip = nullptr;
};

}  // namespace Korvane
