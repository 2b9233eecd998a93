/*
 * Shared bookkeeping for cell obstacles: hits are held to one per session event by comparing event
 * counts, and a removed block unlinks itself from its cell before its object is destroyed.
 */
#include "pieces/IBlock.h"

#include "board/Slot.h"
#include "board/SlotGravity.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "session/SessionAssistant.h"

namespace Korvane {

void IBlock::OnDestroy() {
    if (Slot* s = slot.get()) s->WakeAround();
}

int IBlock::CurrentEvent() { return SessionAssistant::main ? SessionAssistant::main->eventCount : 0; }

int IBlock::CurrentSwapEvent() { return SessionAssistant::main ? SessionAssistant::main->swapEvent : 0; }

bool IBlock::AcceptHit(bool force) {
    const int now = CurrentEvent();
    if (!force && eventCountBorn == now) return false;
    eventCountBorn = now;
    return true;
}

void IBlock::RemoveFromCell() {
    // The cell is cleared only while it still points here, so another block already linked there
    // stays.
    if (Slot* s = slot.get(); s && s->block.get() == this) s->block = nullptr;
    SlotGravity::Reshading();
    engine::Destroy(gameObject);
}

}  // namespace Korvane
