/*
 * Holds a cell's gravity off until the chocolate is hit, then plays the death clip, restores
 * gravity and leaves the cell.
 */
#include "pieces/Chocolate.h"

#include "board/BoardAudio.h"
#include "board/Slot.h"
#include "board/SlotGravity.h"
#include "pieces/ObstacleFx.h"

namespace Korvane {

Chocolate::Chocolate() { name = "Chocolate"; }

void Chocolate::Initialize() {
    if (Slot* s = slot.get()) gravity = s->slotGravity;
    if (SlotGravity* g = gravity.get()) g->SetEnabled(false);
    MarkBorn();
}

void Chocolate::BlockCrush(bool force) {
    if (destroying || !AcceptHit(force)) return;
    if (Slot* s = slot.get()) s->SetScore(1.f);
    // Set before the clip begins, so further hits while it plays neither score nor start a second
    // removal.
    destroying = true;
    StartCoroutine(RemoveRoutine());
}

engine::Routine Chocolate::RemoveRoutine() {
    BoardShot("ChocolateCrush");
    co_await ObstacleFx::PlayOnce(anim, "death");
    // Gravity returns only once the clip has ended, so the cell stays held while the chocolate
    // melts.
    if (SlotGravity* g = gravity.get()) g->SetEnabled(true);
    RemoveFromCell();
}

void Chocolate::OnDestroy() {
    // However it goes, the piece underneath may fall again.
    if (SlotGravity* g = gravity.get()) g->SetEnabled(true);
    IBlock::OnDestroy();
}

void Chocolate::SetSortingLayer(const std::string& layer, int order) {
    if (engine::SpriteRenderer* r = meshrend.get()) {
        r->sortingLayerName = layer;
        r->sortingOrder = order;
    }
}

}  // namespace Korvane
