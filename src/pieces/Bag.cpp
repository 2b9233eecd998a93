/*
 * Holds a piece in its cell by switching off the slot's gravity, and switches it back on when a
 * hit bursts the bag. Initialize stores the gravity that the later steps use, so it has to run
 * while the slot is set. BlockCrush starts RemoveRoutine once, and that ends in RemoveFromCell.
 */
#include "pieces/Bag.h"

#include "board/BoardAudio.h"
#include "board/Slot.h"
#include "board/SlotGravity.h"
#include "pieces/ObstacleFx.h"
#include "profile/ProjectParameters.h"

namespace Korvane {

Bag::Bag() { name = "Bag"; }

void Bag::Initialize() {
    if (Slot* s = slot.get()) gravity = s->slotGravity;
    if (SlotGravity* g = gravity.get()) g->SetEnabled(false);
    MarkBorn();
}

void Bag::BlockCrush(bool force) {
    if (destroying || !AcceptHit(force)) return;
    if (Slot* s = slot.get()) s->SetScore(1.f);
    destroying = true;
    StartCoroutine(RemoveRoutine());
}

engine::Routine Bag::RemoveRoutine() {
    const float s = ProjectParameters::main ? ProjectParameters::main->fx_ice_crash_scale : 1.f;
    ObstacleFx::ShowEffect("fx_blocker_ice", transform()->position(), s, effectLife);
    BoardShot("BreakIce");
    co_await engine::NextFrame();
    if (SlotGravity* g = gravity.get()) g->SetEnabled(true);
    RemoveFromCell();
}

// Covers a bag destroyed before its burst has finished: without this the slot's gravity would stay
// off.
void Bag::OnDestroy() {
    if (SlotGravity* g = gravity.get()) g->SetEnabled(true);
    IBlock::OnDestroy();
}

void Bag::SetSortingLayer(const std::string& layer, int order) {
    if (engine::SpriteRenderer* r = spr.get()) {
        r->sortingLayerName = layer;
        r->sortingOrder = order;
    }
}

}  // namespace Korvane
