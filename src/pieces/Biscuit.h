#pragma once
// The biscuit: up to four levels drawn on top of each other; every hit takes one away, with no
// guard per event, and the last takes the biscuit.
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "engine/SpriteRenderer.h"
#include "pieces/IBiscuit.h"

namespace Korvane {

class Biscuit : public IBiscuit {
  public:
    // One picture per level, bottom first; picture i shows while i < level.
    std::vector<engine::Ref<engine::SpriteRenderer>> sprs;
    std::string crush_effect;

    // Levels a biscuit can be built with; more than maxShown act as maxShown.
    static constexpr int maxShown = 4;

    Biscuit();

    void Start() override;
    void Crush() override;
    int GetLevels() override { return 5; }
    void SetSortingLayer(const std::string& layer, int order) override;
    void Initialize() override {}

  private:
    engine::Routine CrushRoutine();
    void Limit();
    void ShowLevels();
    bool limited = false;
};

}  // namespace Korvane
