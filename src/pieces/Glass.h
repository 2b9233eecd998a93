#pragma once
// Glass under a piece: gone at the first hit; after every move that crushed no glass it spreads
// onto a free neighbour of one of the glass cells, under whatever piece stands there.
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Routine.h"
#include "engine/SpriteRenderer.h"
#include "pieces/IBiscuit.h"

namespace Korvane {

class Glass : public IBiscuit {
  public:
    bool destroying = false;
    engine::Ref<engine::SkeletonAnimation> anim;
    engine::Ref<engine::SpriteRenderer> animmeshren;

    // Every glass layer on the board.
    static std::vector<Glass*> all;
    // Glass layers still to grow at the next growth.
    static int seed;
    // The move count at the last glass hit (or the last growth check).
    static int lastJamCCrush;

    Glass();
    ~Glass() override;

    void Start() override;
    void Crush() override;
    int GetLevels() override { return 1; }
    void SetSortingLayer(const std::string& layer, int order) override;
    void Initialize() override;
    bool IsGlass() const override { return true; }
    void OnDestroy() override;

    // Grows up to seed glass layers onto cells without block and layer next to the glass.
    static void Grow();

  private:
    engine::Routine RemoveRoutine();
};

}  // namespace Korvane
