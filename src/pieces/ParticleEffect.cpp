/*
 * On Start, finds the particle system on the object or its children, applies the sorting,
 * schedules the removal and adopts the board folder as parent if there is none.
 */
#include "pieces/ParticleEffect.h"

#include "board/Slot.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace Korvane {

float ParticleEffect::Lifetime() const {
    const engine::ParticleSystem* p = ps.get();
    if (!p) return 0.f;
    // A duration of 1 with start lifetimes between 0.5 and 2 gives 3 seconds.
    return p->duration + std::max(p->startLifetime.constantMin, p->startLifetime.constantMax);
}

void ParticleEffect::Start() {
    if (!ps) ps = GetComponent<engine::ParticleSystem>();
    if (!ps) ps = gameObject->GetComponentInChildren<engine::ParticleSystem>(true);
    if (engine::ParticleSystem* p = ps.get()) {
        p->sortingLayerName = sortingLayer;
        p->sortingOrder = sortingOrder;
        // Without a system this is not reached, so the object stays.
        if (killAfterLifetime) engine::Destroy(gameObject, Lifetime());
    }
    if (!transform()->parent() && Slot::folder) transform()->SetParent(Slot::folder->transform, true);
}

}  // namespace Korvane
