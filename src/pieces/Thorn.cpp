/*
 * Makes the thorns jump to new cells every few moves. One thorn, the watcher, runs WatchRoutine
 * for all of them; when enough swaps have passed and the board is idle, Moving picks a random
 * simple piece for each thorn. Punch then hides that piece, slides the thorn onto its cell and
 * hides the simple pieces next to it. The list of thorns, the last swap count and the watcher are
 * shared state.
 */
#include "pieces/Thorn.h"

#include <algorithm>

#include "board/BoardAudio.h"
#include "board/Chip.h"
#include "board/Slot.h"
#include "board/SlotGravity.h"
#include "board/Utils.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "pieces/ObstacleFx.h"
#include "session/SessionAssistant.h"

namespace Korvane {

std::vector<Thorn*> Thorn::all;
int Thorn::lastSwapEvent = 0;

namespace {
// The thorn whose routine watches the moves for all of them.
engine::Ref<Thorn> watcher;

const engine::ResetHook resetThorns([] {
    Thorn::all.clear();
    Thorn::lastSwapEvent = 0;
    watcher = nullptr;
});

bool FreeSimplePiece(const Slot* s) {
    const Chip* c = s->chip;
    return !s->block && c && c->chipType == "SimpleChip";
}
}  // namespace

Thorn::Thorn() { name = "Thorn"; }

// Erased here as well as in OnDestroy; the second erase finds nothing, and no pointer to a dead
// thorn stays in the list.
Thorn::~Thorn() { std::erase(all, this); }

void Thorn::Initialize() {
    MarkBorn();
    if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
    // Only a thorn that finds no watcher starts the routine, so moves are counted once. The count
    // begins at the current swap, leaving out earlier moves.
    if (!watcher) {
        watcher = this;
        lastSwapEvent = CurrentSwapEvent();
        StartCoroutine(WatchRoutine());
    }
}

void Thorn::OnDestroy() {
    std::erase(all, this);
    IBlock::OnDestroy();
}

void Thorn::SetSortingLayer(const std::string& layer, int order) {
    if (engine::SpriteRenderer* r = animmeshren.get()) {
        r->sortingLayerName = layer;
        r->sortingOrder = order;
    }
}

bool Thorn::AnyPunching() {
    return std::any_of(all.begin(), all.end(), [](const Thorn* t) { return t->punching; });
}

engine::Routine Thorn::WatchRoutine() {
    for (;;) {
        co_await Utils::WaitFor(
            [] {
                const SessionAssistant* s = SessionAssistant::main;
                // With lastSwapEvent at 10 and a punchCountTime of 3, this would turn true at swap
                // 13.
                return s && s->swapEvent - lastSwapEvent >= punchCountTime;
            },
            0.1f);
        // After the move's cascade, like the other hazards.
        co_await Utils::WaitFor([] { return SessionAssistant::main && SessionAssistant::main->CanIWait(); },
                                0.1f);
        lastSwapEvent = CurrentSwapEvent();
        Moving();
        co_await engine::Until([] { return !AnyPunching(); });
    }
}

void Thorn::Moving() {
    std::vector<Slot*> taken;
    // Loops over a copy, so a change to the list during a punch cannot invalidate the iteration.
    for (Thorn* t : std::vector<Thorn*>(all)) {
        std::vector<Slot*> cells;
        for (const auto& [coord, s] : Slot::all)
            if (FreeSimplePiece(s) && std::find(taken.begin(), taken.end(), s) == taken.end())
                cells.push_back(s);
        // With two thorns and one free piece, the first takes the cell and the second stays where
        // it is.
        if (cells.empty()) continue;
        Slot* to = Utils::GetRandom(cells);
        taken.push_back(to);
        t->target = to;
        t->Punch();
    }
    SlotGravity::Reshading();
}

void Thorn::Punch() {
    if (!target || punching) return;
    punching = true;
    StartCoroutine(PunchRoutine());
}

engine::Routine Thorn::PunchRoutine() {
    engine::Ref<Slot> to = target;
    if (Chip* c = to->chip) c->HideChip();
    // The landing cell is claimed before the slide and the old one released after it, so the thorn
    // blocks both cells on the way.
    to->block = this;
    BoardShot("ThornMove");
    if (SessionAssistant* s = SessionAssistant::main) s->iteraction = false;

    co_await engine::Tween::Move(transform(), to ? to->transform()->position() : transform()->position(),
                                 moveTime);

    // Clears the old cell only if this thorn is still its block and it is not the landing cell.
    if (Slot* from = slot.get(); from && from != to.get() && from->block.get() == this) from->block = nullptr;
    if (to) {
        slot = to;
        transform()->SetParent(to->transform(), true);
        transform()->localPosition = engine::Vector3(0.f);
    }
    co_await ObstacleFx::PlayOnce(anim, "punch");
    // The slot is already the landing cell here, so the pieces hit are its neighbours; if that
    // cell vanished during the slide, it is still the old one.
    if (Slot* at = slot.get())
        for (Side side : Utils::allSides)
            if (Slot* n = (*at)[side]; n && FreeSimplePiece(n)) n->chip->HideChip();
    SlotGravity::Reshading();
    if (SessionAssistant* s = SessionAssistant::main) s->iteraction = true;
    target = nullptr;
    punching = false;
}

}  // namespace Korvane
