#pragma once
// The key box: never removed; every accepted hit opens it and, while the level still wants
// lollipops, sends one to the goal panel.
#include <string>

#include "engine/Animation.h"
#include "engine/Routine.h"
#include "engine/SpriteRenderer.h"
#include "pieces/IBlock.h"

namespace Korvane {

class KeyBox : public IBlock {
  public:
    engine::Ref<engine::SkeletonAnimation> anim;
    engine::Ref<engine::SpriteRenderer> meshrend;
    // The last opening started; earlier ones run on beside it.
    engine::Coroutine openRoutine;

    // The lid's clip before the lollipop comes out.
    static constexpr float openTime = 0.5f;
    // Flight of a lollipop to the panel, in seconds, drawn uniformly.
    static constexpr float flightMin = 1.3f;
    static constexpr float flightMax = 2.2f;

    KeyBox();

    void BlockCrush(bool force) override;
    bool CanBeCrushedByNearSlot() override { return true; }
    void Initialize() override;
    bool CanItContainChip() override { return false; }
    bool CanRemoveBy() override { return false; }
    int GetLevels() override { return 1; }
    void SetSortingLayer(const std::string& layer, int order) override;

  private:
    engine::Routine OpenRoutine();
};

}  // namespace Korvane
