/*
 * Eases a shown amount toward the session's bomb count and writes it to the fill image as a
 * fraction of the maximum. OnEnable takes the count over at once, so the gauge does not climb from
 * an old value when it appears; Update then follows it frame by frame.
 */
#include "pieces/BombsFill.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "profile/ProjectParameters.h"
#include "session/SessionAssistant.h"

namespace Korvane {

engine::Ref<engine::Transform> BombsFill::boosterTransform;

namespace {
const engine::ResetHook clearStatics([] { BombsFill::boosterTransform = nullptr; });
}

// Kept at 1 or more because Show divides by it.
float BombsFill::Max() {
    const int m = ProjectParameters::main ? ProjectParameters::main->bombs_max : 50;
    return static_cast<float>(std::max(1, m));
}

void BombsFill::Show() {
    if (engine::Image* img = imgFill.get()) img->SetFillAmount(current / Max());
}

void BombsFill::OnEnable() {
    if (engine::Image* img = imgFill.get()) boosterTransform = img->transform();
    current = SessionAssistant::main ? SessionAssistant::main->bombsCount : 0.f;
    Show();
}

void BombsFill::Update() {
    const SessionAssistant* s = SessionAssistant::main;
    if (!s) return;
    const float max = Max();
    target = s->bombsCount;
    engine::SkeletonAnimation* a = anim.get();
    // The test uses the real count, not the eased one, so the jump can start before the bar looks
    // full. It repeats only after the last clip has completed.
    if (a && target >= max && (!playing || playing->IsComplete())) {
        playing = a->SetAnimation(0, animationName, false);
        if (engine::Animation* l = look.get(); l && l->GetClip(animationName)) {
            l->Stop();
            l->Play(animationName);
        }
        ++jumps;
    }
    // With a maximum of 50 the bar moves 15 a second, whatever the time scale; the clamps below
    // stop it from overshooting.
    const float step = max * 0.3f * engine::Time::unscaledDeltaTime;
    if (current < target)
        current = std::min(target, current + step);
    else
        current = std::max(target, current - step);
    Show();
}

}  // namespace Korvane
