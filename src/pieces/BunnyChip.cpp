/*
 * Handles the bunny's value as a target and its removal. Destroying marks the piece busy, waits
 * briefly, takes it off the field's count and then chooses by the bunnies still needed: burst on
 * the board, or fly to the goal panel. Both ways end in the achievement event and the destruction
 * of the object.
 */
#include "pieces/BunnyChip.h"

#include <algorithm>

#include "board/BoardAudio.h"
#include "board/Chip.h"
#include "board/FieldAssistant.h"
#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "pieces/PieceFlight.h"
#include "profile/AchievementsAssistant.h"
#include "session/SessionAssistant.h"

namespace Korvane {

BunnyChip::BunnyChip() { name = "BunnyChip"; }

void BunnyChip::Awake() {
    // The kind is right even before the piece reads it.
    if (Chip* c = chip()) c->chipType = "BunnyChip";
}

// Worth 5 while the level has a bunny goal with some remaining, otherwise 1.
int BunnyChip::GetPotencial() {
    const bool open = LevelProfile::main && HasFlag(LevelProfile::main->target, FieldTarget::Bunny) &&
                      SessionAssistant::main && SessionAssistant::main->bunnyCountRemain > 0;
    return open ? 5 : 1;
}

// Works on a copy of the list and adds only this piece, once; a piece already listed is not added
// again.
std::vector<Chip*> BunnyChip::GetDangeredChips(std::vector<Chip*> stack) {
    Chip* c = chip();
    if (c && std::find(stack.begin(), stack.end(), c) == stack.end()) stack.push_back(c);
    return stack;
}

engine::Routine BunnyChip::Destroying() {
    Chip* c = chip();
    if (!c) co_return;
    c->busy = true;
    BoardShot("BunnyCrush");
    SessionAssistant* session = SessionAssistant::main;
    co_await engine::Seconds(session ? session->GetDelayTime(0.1f) : 0.1f);
    if (FieldAssistant::main && FieldAssistant::main->field)
        FieldAssistant::main->field->DecChipsCount(c->id);

    if (!session || session->bunnyCountRemain <= 0) {
        // Started without being awaited, so the move runs alongside the death clip.
        if (Slot* t = _target.get())
            StartCoroutine(PieceFlight::Move(transform(), t->transform()->position(), 0.5f));
        c->Play(Chip::ani_death);
        while (c->IsPlaying(Chip::ani_death)) co_await engine::NextFrame();
        c->ParentRemove();
    } else {
        // Here the piece leaves its parent before flying; in the burst it does so only after the
        // clip.
        c->ParentRemove();
        engine::Ref<engine::GameObject> item =
            Chip::getTargetItem ? Chip::getTargetItem("BunnyChip") : nullptr;
        // With no panel item there is no flight, and the piece is removed straight away.
        if (item) {
            c->SetSortingLayer("UI", 10);
            c->Play(Chip::ani_basic2, true);
            co_await PieceFlight::Move(transform(), item->transform->position(),
                                       engine::Random::Range(0.5f, 1.f));
            // The item may have gone or moved during the flight, so it is tested again and its
            // present position taken.
            if (item) transform()->SetPosition(item->transform->position());
        }
    }
    c->busy = false;
    if (AchievementsAssistant* a = AchievementsAssistant::main)
        a->RegisterEvent(AchievementType::collect_macaron, 1);
    engine::Destroy(gameObject);
}

}  // namespace Korvane
