/*
 * Recolours an effect through two lists that are gathered on first use and then kept, so children
 * added later are not picked up once a list is filled.
 */
#include "pieces/ColorChange.h"

#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteRenderer.h"

namespace Korvane {

void ColorChange::Collect() {
    if (!gameObject) return;
    if (sprs.empty()) sprs = gameObject->GetComponentsInChildren<engine::SpriteRenderer>(true);
    if (particleSystems.empty())
        particleSystems = gameObject->GetComponentsInChildren<engine::ParticleSystem>(true);
}

// The alphas multiply: a sprite at 0.5 tinted with alpha 0.5 ends at 0.25, and another such call
// brings it to 0.125.
void ColorChange::ColorFix(const engine::Color& color) {
    Collect();
    // Keep each sprite's own transparency: a glow stays a glow in any colour.
    for (engine::SpriteRenderer* s : sprs)
        if (s) s->color = engine::Color(color.r, color.g, color.b, s->color.a * color.a);
}

void ColorChange::ColorFixParticle(const engine::Color& color) {
    Collect();
    for (engine::ParticleSystem* p : particleSystems)
        if (p) p->startColor = engine::MinMaxGradient(color);
}

}  // namespace Korvane
