#pragma once
// Stands in for a special piece whose own behaviour is not built yet: answers the contract
// of its kind and, when it goes off, bursts like a simple piece without touching other cells.
#include <string>

#include "pieces/IBomb.h"

namespace Korvane::scene {

class PlaceholderSpecial : public IBomb {
  public:
    explicit PlaceholderSpecial(std::string type);

    // Event count when created: a special piece never goes off in the event that made it.
    int birth = 0;

    void Awake() override;
    std::string GetChipType() override { return type; }
    bool IsMatchable() override { return type != "UltraColorBomb"; }
    bool IsBombBreaker() override { return type != "UltraColorBomb"; }
    int GetPotencial() override;
    std::vector<Chip*> GetDangeredChips(std::vector<Chip*> stack) override;
    engine::Routine Destroying() override;

  private:
    std::string type;
};

}  // namespace Korvane::scene
