#pragma once
// A layer under the pieces of a cell: the biscuit or the glass (one field holds either). Layers
// are hit through Crush; a block on the cell shields its layer.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace Korvane {

class Slot;

class IBiscuit : public engine::Component {
  public:
    engine::Ref<Slot> slot;
    int level = 1;

    virtual void Crush() = 0;
    virtual int GetLevels() = 0;
    virtual void SetSortingLayer(const std::string& layer, int order) = 0;
    virtual void Initialize() = 0;

    // Glass and biscuit weigh separately in a piece's potential.
    virtual bool IsGlass() const { return false; }
};

}  // namespace Korvane
