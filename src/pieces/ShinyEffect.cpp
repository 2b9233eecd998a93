/*
 * Repeats a timed pass in which elapsed unscaled time becomes effectFactor, and Apply turns that
 * factor into the stripe's position and alpha. Disabling stops the coroutines and resets the
 * factor, which hides the stripe.
 */
#include "pieces/ShinyEffect.h"

#include <cmath>
#include <numbers>

#include "engine/GameObject.h"
#include "engine/Time.h"

namespace Korvane {

void ShinyEffect::OnEnable() {
    if (!shine)
        for (engine::Transform* child : transform()->children())
            if (auto* r = child ? child->gameObject->GetComponent<engine::SpriteRenderer>() : nullptr) {
                shine = r;
                break;
            }
    StartCoroutine(Loop());
}

void ShinyEffect::OnDisable() {
    StopAllCoroutines();
    effectFactor = 0.f;
    Apply();
}

void ShinyEffect::Play(float seconds) { StartCoroutine(Pass(seconds)); }

engine::Routine ShinyEffect::Loop() {
    while (true) {
        Play(duration);
        co_await engine::RealSeconds(interval);
    }
}

engine::Routine ShinyEffect::Pass(float seconds) {
    ++plays;
    // A length of 0 or less skips the loop, so the division below is not reached.
    for (float t = 0.f; t < seconds; t += engine::Time::unscaledDeltaTime) {
        effectFactor = t / seconds;
        Apply();
        co_await engine::NextFrame();
    }
    effectFactor = 0.f;
    Apply();
}

void ShinyEffect::Apply() {
    engine::SpriteRenderer* r = shine.get();
    if (!r) return;
    // The stripe crosses from left to right, brightest in the middle of the pass.
    engine::Transform* t = r->transform();
    // With width 1, a factor of 0.25 gives x = -0.5 and an alpha of about 0.71.
    t->localPosition.x = (effectFactor * 2.f - 1.f) * width;
    r->color.a = effectFactor > 0.f ? std::sin(effectFactor * std::numbers::pi_v<float>) : 0.f;
}

}  // namespace Korvane
