#pragma once
// The ultra colour bomb: no colour of its own, not matchable, not set off by bombs' neighbour
// hits. Swapped with a piece it strikes every piece of that piece's colour (turning the simple
// ones into copies of a special partner first); swapped with another ultra bomb, every piece.
#include "pieces/IBomb.h"

namespace Korvane {

class UltraColorBomb : public IBomb {
  public:
    int birth = 0;

    void Awake() override;
    void OnDestroy() override;

    std::string GetChipType() override { return "UltraColorBomb"; }
    bool IsMatchable() override { return false; }
    bool IsBombBreaker() override { return false; }
    // Cells of the board per colour in play (integer division).
    int GetPotencial() override;
    // Every piece standing on a cell; the stack passed in is not kept.
    std::vector<Chip*> GetDangeredChips(std::vector<Chip*> stack) override;
    engine::Routine Destroying() override;

    void UltraColorMix(Chip* secondary);
    engine::Routine UltraColorMixRoutine(Chip* secondary);

  private:
    // Whether this bomb raised the session's antifreeze flag and has not lowered it yet.
    bool holdsAntifreeze = false;
};

}  // namespace Korvane
