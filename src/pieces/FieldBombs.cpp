/*
 * Strikes one colour across the board in two rounds, first lightning and then hits. Start places
 * the bomb and launches Drop, which picks the colour, collects the pieces as it draws to them and
 * destroys them after a pause. While Drop runs, the session's antifreeze flag is set, and
 * holdsAntifreeze records that this object set it. Ten pieces take about 0.2 + 0.1 + 0.2 + 0.1 =
 * 0.6 s.
 */
#include "pieces/FieldBombs.h"

#include "board/BoardAudio.h"
#include "board/Chip.h"
#include "board/Slot.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "pieces/BombFx.h"
#include "pieces/Lightning.h"
#include "pieces/SimpleChip.h"
#include "session/SessionAssistant.h"

namespace Korvane {

engine::Ref<engine::Transform> FieldBombs::gauge;

int FieldBombs::ChooseColor() {
    std::vector<int> ids;
    // Each simple piece adds one entry, so a colour's chance follows its number: with 12 pieces of
    // one colour and 3 of another, the first is picked 4 times in 5.
    for (const auto& [coord, cell] : Slot::all)
        if (Chip* c = cell ? cell->chip.get() : nullptr)
            if (c->GetComponent<SimpleChip>()) ids.push_back(c->id);
    if (ids.empty()) return -1;
    return ids[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(ids.size())))];
}

void FieldBombs::Start() {
    if (engine::Transform* g = gauge.get()) transform()->SetPosition(g->position());
    if (Slot::folder) transform()->SetParent(Slot::folder->transform, true);
    transform()->localScale = engine::Vector3(1.f);
    StartCoroutine(Drop());
}

void FieldBombs::OnDestroy() {
    // Removed half-way (the board went away): the watchdog must not stay paused.
    if (holdsAntifreeze && SessionAssistant::main) SessionAssistant::main->isOnAntifreeze = false;
    holdsAntifreeze = false;
}

engine::Routine FieldBombs::Drop() {
    const int id = chosenId = ChooseColor();
    if (id < 0) {
        engine::Log::Info("field bomb: no simple piece on the board; nothing to strike");
        engine::Destroy(gameObject);
        co_return;
    }
    if (SessionAssistant* s = SessionAssistant::main) {
        s->isOnAntifreeze = true;
        holdsAntifreeze = true;
    }
    BoardShot("RainbowHeartCrush");

    const engine::Color color = BombFx::TintOf(id);
    std::vector<engine::Ref<Slot>> cells;
    // A copy of the cell list, because the loop below waits and Slot::all may change meanwhile; a
    // Ref to a removed cell is skipped.
    for (const auto& [coord, cell] : Slot::all) cells.emplace_back(cell);

    std::vector<engine::Ref<Chip>> strike;
    for (const engine::Ref<Slot>& cell : cells) {
        const Chip* before = cell ? cell->chip.get() : nullptr;
        if (!before || before->id != id) continue;
        co_await engine::Seconds(strikeStep);
        // Read again after the wait, as the piece seen before may no longer exist.
        Chip* c = cell ? cell->chip.get() : nullptr;
        if (!c) continue;
        Lightning::CreateLightning(3, transform(), c->transform(), color);
        strike.emplace_back(c);
    }

    co_await engine::Seconds(pause);
    if (SessionAssistant* s = SessionAssistant::main) s->EventCounter();

    for (const engine::Ref<Chip>& c : strike) {
        // Skips pieces that are gone or already being destroyed, for example by a special piece
        // struck earlier in this loop.
        if (!c || c->destroying) continue;
        c->SetScore(strikeScore);
        c->DestroyChip();
        co_await engine::Seconds(strikeStep);
    }

    co_await engine::Seconds(pause);
    engine::Destroy(gameObject);
    if (SessionAssistant* s = SessionAssistant::main) s->isOnAntifreeze = false;
    // Cleared together with the flag, so that an OnDestroy coming after this does not end a pause
    // set by someone else.
    holdsAntifreeze = false;
}

}  // namespace Korvane
