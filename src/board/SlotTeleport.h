#pragma once
// A teleport cell: sends its resting piece to a distant target cell once that cell is free.
#include "board/int2.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace Korvane {

class Slot;

class SlotTeleport : public engine::Component {
  public:
    engine::Ref<Slot> target;
    Slot* slot = nullptr;
    int2 target_postion = int2::Null;
    float lastTime = -10.f;
    float delay = 0.15f;

    // Finds the target; a teleport without one removes itself.
    void Initialize();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace Korvane
