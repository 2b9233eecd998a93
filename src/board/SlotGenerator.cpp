/*
 * Refills an empty generator cell with one new piece at a time. Update first waits for an empty,
 * unblocked cell, no gravity blockers and the end of the delay, then tries a sugar drop, and
 * otherwise draws between stone, buddy and simple pieces. The piece starts a little outside the
 * cell, on the side opposite to gravity.
 */
#include "board/SlotGenerator.h"

#include <algorithm>

#include "board/Chip.h"
#include "board/FieldAssistant.h"
#include "board/Slot.h"
#include "board/SlotGravity.h"
#include "board/Utils.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "pieces/IBlock.h"
#include "pieces/SugarChip.h"
#include "session/SessionAssistant.h"

namespace Korvane {

void SlotGenerator::Awake() {
    slot = GetComponent<Slot>();
    if (slot) slot->generator = true;
}

// SlotGravity::Reshading reads through the pointers in this list, so a destroyed generator must
// not stay in it.
void SlotGenerator::OnDestroy() { std::erase(SlotGravity::generator, this); }

void SlotGenerator::Update() {
    SessionAssistant* session = SessionAssistant::main;
    FieldAssistant* fa = FieldAssistant::main;
    if (!session || !session->enabled() || !fa || !slot) return;
    if (slot->chip || slot->block || !Chip::gravityBlockers.empty()) return;
    const float now = static_cast<float>(engine::Time::time);
    if (now - lastTime < delay) return;
    // Only an attempt restarts the delay. A cell that was full or blocked for longer than that is
    // refilled as soon as it is free.
    lastTime = now;

    const Side g = slot->slotGravity ? slot->slotGravity->gravityDirection : Side::Null;
    const Side m = Utils::MirrorSide(g);
    const engine::Vector3 h = engine::Vector3(Utils::SideOffsetX(m), Utils::SideOffsetY(m), 0.f) * 0.4f;
    const engine::Vector3 at = transform()->position() + h;
    const LevelProfile* level = LevelProfile::main.get();

    if (level && HasFlag(level->target, FieldTarget::SugarDrop) && session->creatingSugarDropsCount > 0 &&
        SugarChip::live_count == 0) {
        // The threshold sinks as drops are used up: with 4 of 4 left it is 1.0, with 1 of 4 left
        // 0.15 + 0.4 = 0.55, so later drops wait for a lower r.
        const float r = session->GetResource();
        // A level without a sugar goal count has nothing to pace the drops by: they come at once.
        const float threshold = level->targetSugarDropsCount > 0
                                    ? static_cast<float>(session->creatingSugarDropsCount) * 0.6f /
                                              static_cast<float>(level->targetSugarDropsCount) +
                                          0.4f
                                    : 1.f;
        if (r <= threshold) {
            --session->creatingSugarDropsCount;
            fa->GetSugarChip(slot->coord, at);
            return;
        }
    }

    const float stonePortion = level ? level->stonePortion : 0.f;
    const float bunnyPortion = level ? level->bunnyPortion : 0.f;
    Chip* made = nullptr;
    // A portion of 0 never makes that kind, not even on a draw of exactly 0.
    const float r = engine::Random::value();
    // The second draw divides only what stone leaves. With portions of 0.2 and 0.5, r = 0.15 gives
    // a stone, while r = 0.3 and r2 = 0.4 give a buddy piece.
    if (stonePortion <= 0.f || r > stonePortion) {
        const float r2 = engine::Random::value();
        if (bunnyPortion <= 0.f || r2 > bunnyPortion)
            made = fa->GetNewSimpleGeneratorChip(slot->coord, at, preGId);
        else
            made = fa->GetNewBuddyGeneratorChip(slot->coord, at, preGId);
    } else {
        made = fa->GetNewStone(slot->coord, at, level ? level->stonePortionLevel : 0);
    }
    preGId = (session->isBurstTime && made) ? session->GetRestoreColorMask(made->id) : -1;
}

}  // namespace Korvane
