#pragma once
// A generator cell: makes a new piece whenever the cell is empty, at most every `delay` seconds.
#include <vector>

#include "engine/Component.h"

namespace Korvane {

class Slot;

class SlotGenerator : public engine::Component {
  public:
    Slot* slot = nullptr;
    int preGId = -1;
    float lastTime = -10.f;
    float delay = 0.15f;
    std::vector<Slot*> emptyList;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace Korvane
