/*
 * Moves a piece to another cell by shrinking it to nothing, placing it at the centre of its new
 * cell and growing it back to its former size. TeleportChip starts the routine on this component,
 * not on the piece, and the piece stays busy from the claim of the target until the last step.
 * Other code reaches the component through main, which the newest instance takes.
 */
#include "board/AnimationAssistant.h"

#include <glm/geometric.hpp>

#include "board/Chip.h"
#include "board/Slot.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "pieces/IBlock.h"

namespace Korvane {

AnimationAssistant* AnimationAssistant::main = nullptr;

namespace {
const engine::ResetHook resetMain([] { AnimationAssistant::main = nullptr; });

engine::Vector3 MoveTowards(const engine::Vector3& from, const engine::Vector3& to, float maxDelta) {
    const engine::Vector3 d = to - from;
    const float len = glm::length(d);
    if (len <= maxDelta || len == 0.f) return to;
    return from + d / len * maxDelta;
}
}  // namespace

AnimationAssistant::AnimationAssistant() {
    name = "AnimationAssistant";
    main = this;
}

AnimationAssistant::~AnimationAssistant() {
    if (main == this) main = nullptr;
}

void AnimationAssistant::TeleportChip(Chip* chip, Slot* target) {
    StartCoroutine(TeleportChipRoutine(chip, target));
}

engine::Routine AnimationAssistant::TeleportChipRoutine(Chip* chipPtr, Slot* targetPtr) {
    engine::Ref<Chip> chip(chipPtr);
    engine::Ref<Slot> target(targetPtr);
    // Both cells must fit the move: the piece still has a cell, and the target is empty and
    // unblocked. Otherwise nothing changes.
    if (!chip || !target || !chip->slot || chip->destroying || target->chip || target->block) co_return;
    const engine::Vector3 scale = chip->transform()->localScale;
    target->chip = chip.get();
    chip->busy = true;
    const engine::Vector3 gone(0.f, 0.f, 1.f);
    while (chip && chip->transform()->localScale.x > 0.f) {
        engine::Transform* t = chip->transform();
        t->localScale = MoveTowards(t->localScale, gone, 20.f * engine::Time::smoothDeltaTime);
        co_await engine::NextFrame();
    }
    // The piece may be destroyed during a wait, so the Ref is tested again after each loop.
    if (!chip) co_return;
    chip->transform()->localPosition = engine::Vector3(0.f);
    // The exact comparison ends because MoveTowards returns the target itself on its last step.
    while (chip && chip->transform()->localScale.x != scale.x) {
        engine::Transform* t = chip->transform();
        t->localScale = MoveTowards(t->localScale, scale, 20.f * engine::Time::smoothDeltaTime);
        co_await engine::NextFrame();
    }
    if (!chip) co_return;
    chip->busy = false;
}

}  // namespace Korvane
