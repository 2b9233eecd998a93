#pragma once
// An obstacle covering a cell. Only what the board itself calls is declared here; the kinds
// (crate, weed, chocolate, bag, key box, candle, thorn) derive from it.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace Korvane {

class Slot;

class IBlock : public engine::Component {
  public:
    engine::Ref<Slot> slot;
    int level = 0;

    virtual void BlockCrush(bool force) = 0;
    virtual bool CanBeCrushedByNearSlot() = 0;
    virtual void Initialize() = 0;
    virtual bool CanItContainChip() = 0;
    virtual bool CanRemoveBy() = 0;
    virtual int GetLevels() = 0;
    virtual void SetSortingLayer(const std::string& layer, int order) = 0;

    // A bag keeps the piece under it out of matches and out of the first fill's line test.
    virtual bool IsBag() const { return false; }

    // A block that goes changes where pieces may fall: the cells around it look again. A kind
    // that overrides OnDestroy calls this one too.
    void OnDestroy() override;
};

}  // namespace Korvane
