#pragma once
// The crate: four levels (3 down to 0), one lost per accepted hit, removed after its last. Each
// loss plays a crush clip on a child object while the crate's own picture is hidden.
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/ParticleSystem.h"
#include "engine/Routine.h"
#include "engine/SpriteRenderer.h"
#include "pieces/IBlock.h"

namespace Korvane {

// The crush clip of the crate: one skeletal animation per level ("1" to "4"), with a burst of
// splinters when one starts. Hidden until the crate shows it.
class BlockOject : public engine::Component {
  public:
    engine::Ref<engine::SkeletonAnimation> anim;
    engine::Ref<engine::SpriteRenderer> picture;
    engine::Ref<engine::ParticleSystem> splinters;

    BlockOject();
    void Start() override;

    // Shows the clip once, with the picture of the level being lost.
    void Play(const std::string& clip, const std::string& sprite);
    void Hide();
};

class Block : public IBlock {
  public:
    engine::Ref<engine::SpriteRenderer> sprite;
    // The picture for each level (index = level).
    std::vector<std::string> sprs;
    bool destroying = false;
    std::string crush_effect;
    engine::Ref<BlockOject> Object;
    engine::Coroutine crushRoutine;

    // Length of one crush clip; the crate waits this long before the level is gone.
    static constexpr float crushTime = 0.667f;

    Block();

    void BlockCrush(bool force) override;
    bool CanBeCrushedByNearSlot() override { return true; }
    void Initialize() override;
    bool CanItContainChip() override { return false; }
    bool CanRemoveBy() override { return true; }
    int GetLevels() override { return 4; }
    void SetSortingLayer(const std::string& layer, int order) override;

  private:
    engine::Routine CrushRoutine();
    // The level is lost (or, at level 0, the crate goes).
    void Complete();
    void ShowLevel();
    bool removed = false;
};

}  // namespace Korvane
