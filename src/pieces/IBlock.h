#pragma once
// An obstacle covering a cell: the crate, weed, chocolate, bag, key box, candle and thorn derive
// from it. Damage comes in through BlockCrush alone; the kinds answer how the board treats them.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace Korvane {

class Slot;

class IBlock : public engine::Component {
  public:
    engine::Ref<Slot> slot;
    int level = 0;
    // The session's event count at placement and at the last accepted hit.
    int eventCountBorn = 0;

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

    // The session's current event count (0 without a session).
    static int CurrentEvent();
    // The session's count of moves that stood (0 without a session).
    static int CurrentSwapEvent();

  protected:
    // One hit per event: a hit that is not forced is refused in the event in which the block was
    // placed or last hit. An accepted hit marks the current event.
    bool AcceptHit(bool force);
    // Marks the current event, so that the placing event cannot hit the block.
    void MarkBorn() { eventCountBorn = CurrentEvent(); }
    // Leaves the cell for good: the cell forgets the block, fall paths are worked out again and
    // the object goes at the end of the frame.
    void RemoveFromCell();
};

}  // namespace Korvane
