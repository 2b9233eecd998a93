#pragma once
// Board animations that outlive a single piece's routine; for now the teleport of a piece.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace Korvane {

class Chip;
class Slot;

class AnimationAssistant : public engine::Component {
  public:
    static AnimationAssistant* main;

    AnimationAssistant();
    ~AnimationAssistant() override;

    // Skeleton assets to load when the assistant is created; the clip tables of the templates
    // carry everything the headless board needs, so nothing is loaded from them.
    std::vector<std::string> skeletonDataAssets;

    void TeleportChip(Chip* chip, Slot* target);
    engine::Routine TeleportChipRoutine(Chip* chip, Slot* target);
};

}  // namespace Korvane
