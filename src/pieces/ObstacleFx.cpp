/*
 * Starts skeleton clips on track 0 and spawns scaled effects from the template store, tolerating a
 * null player or a missing template.
 */
#include "pieces/ObstacleFx.h"

#include "board/ContentAssistant.h"
#include "board/Slot.h"
#include "engine/World.h"

namespace Korvane {

engine::Routine ObstacleFx::PlayOnce(engine::Ref<engine::SkeletonAnimation> anim, std::string clip) {
    if (!anim) co_return;
    // The returned entry identifies this particular playback, so the wait below also ends when the
    // same clip is started again.
    std::shared_ptr<engine::TrackEntry> e = anim->SetAnimation(0, clip, false);
    if (!e) co_return;
    while (anim && anim->GetCurrent(0) == e && !e->IsComplete()) co_await engine::NextFrame();
}

void ObstacleFx::Play(engine::SkeletonAnimation* anim, const std::string& clip) {
    if (anim) anim->SetAnimation(0, clip, false);
}

void ObstacleFx::Loop(engine::SkeletonAnimation* anim, const std::string& clip) {
    if (anim) anim->SetAnimation(0, clip, true);
}

engine::GameObject* ObstacleFx::ShowEffect(const std::string& name, const engine::Vector3& position,
                                           float scale, float life) {
    ContentAssistant* content = ContentAssistant::main;
    engine::GameObject* fx = content ? content->GetItem(name, position) : nullptr;
    if (!fx) return nullptr;
    // Scale and position are written after the parent changes, so they replace whatever
    // reparenting did to them.
    if (Slot::folder) fx->transform->SetParent(Slot::folder->transform, true);
    fx->transform->localScale = engine::Vector3(scale);
    fx->transform->SetPosition(position);
    // A life of zero or less schedules no removal, and the effect stays until something else
    // destroys it.
    if (life > 0.f) engine::Destroy(fx, life);
    return fx;
}

}  // namespace Korvane
