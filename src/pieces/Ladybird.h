#pragma once
// The ladybird: when it goes off it clears its own cell, takes off and flies a curved path to one
// chosen cell, where it strikes. It serves the level's goal first. Swapped with another ladybird
// it releases four; swapped with a bomb it releases one that carries the bomb: on arrival the
// target becomes that bomb and goes off.
#include <string>
#include <vector>

#include "board/int2.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "pieces/IBomb.h"

namespace engine {
class SpriteRenderer;
}

namespace Korvane {

class Slot;

class Ladybird : public IBomb {
  public:
    int birth = 0;
    engine::Ref<Slot> target;
    // Type name of the bomb it carries; empty for an ordinary ladybird.
    std::string seed;

    // Cells reserved by ladybirds in flight, shared by all of them.
    static std::vector<engine::Ref<Slot>> targetStack;

    void Awake() override;
    void OnDestroy() override;

    std::string GetChipType() override { return "Ladybird"; }
    bool IsMatchable() override { return true; }
    bool IsBombBreaker() override { return true; }
    int GetPotencial() override { return 5; }
    std::vector<Chip*> GetDangeredChips(std::vector<Chip*> stack) override;
    engine::Routine Destroying() override;

    // Chooses a cell and reserves it; null when no cell qualifies.
    Slot* FindTarget();
    // The ladybird's cell hit; true when coord lies inside the board rectangle.
    bool Crush(int2 coord);
    // A piece a carried bomb must not replace: anything but a simple or bunny piece.
    static bool CanRemoveByLadyMix(const Chip* chip);

    void LadybirdsMix(Chip* secondary);
    engine::Routine LadybirdsMixRoutine(Chip* secondary);

    // Switches the skin and the wing markings that show it ("wing_vertical", "wing_horizontal",
    // "wing_rhombus"; anything else shows none).
    void ApplySkin(const std::string& skin);

    // The piece's sorting layer, its wing markings just above it.
    void SetSortingLayer(const std::string& layer, int order);

    static bool IsReserved(const Slot* s);
    static void Release(const Slot* s);

  private:
    engine::SpriteRenderer* Wings() const;
    // The steps of going off: clear the own cell and leave it; the carried bomb made on the
    // target; the flight over.
    void TakeOff(Chip* c);
    void PlantSeed(int2 aim);
    void Land(Chip* c);
    // The cell it took off from (not a target of its own fallback choice).
    engine::Ref<Slot> startCell;
};

}  // namespace Korvane
