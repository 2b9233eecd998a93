/*
 * Ties a teleport to the cell on its own object, resolves its target coordinate to a cell, then
 * polls every update for a resting piece to send there. Initialize uses the slot that Awake found,
 * and Update stays idle until a target is set.
 */
#include "board/SlotTeleport.h"

#include <algorithm>

#include "board/AnimationAssistant.h"
#include "board/Chip.h"
#include "board/Slot.h"
#include "board/SlotGravity.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "pieces/IBlock.h"

namespace Korvane {

void SlotTeleport::Awake() {
    slot = GetComponent<Slot>();
    if (slot) slot->slotTeleport = this;
}

void SlotTeleport::OnDestroy() {
    std::erase(SlotGravity::slotteleports, this);
    // Clear the link only if it still names this teleport, so that another one registered on the
    // cell keeps its place.
    if (slot && slot->slotTeleport.get() == this) slot->slotTeleport = nullptr;
}

void SlotTeleport::Initialize() {
    if (!enabled()) return;
    Slot* t = Slot::GetSlot(target_postion);
    target = t;
    if (!t) {
        engine::Log::Info("teleport at {} leads to {}, where there is no cell; removed",
                          slot ? slot->coord.ToString() : "?", target_postion.ToString());
        if (slot && slot->slotTeleport.get() == this) slot->slotTeleport = nullptr;
        engine::Destroy(this);
        return;
    }
    t->teleportTarget = true;
}

void SlotTeleport::Update() {
    Slot* t = target.get();
    if (!t || !slot) return;
    Chip* c = slot->chip;
    if (!c || c->busy) return;
    const auto& p = c->transform()->localPosition;
    if (p.x != 0.f || p.y != 0.f || p.z != 0.f) return;
    if (t->chip || slot->block || t->block) return;
    const float now = static_cast<float>(engine::Time::time);
    // Spaces out transfers: with a delay of 0.15, one at 2.00 holds back the next until 2.15.
    if (now - lastTime < delay) return;
    lastTime = now;
    if (AnimationAssistant::main) AnimationAssistant::main->TeleportChip(c, t);
}

}  // namespace Korvane
