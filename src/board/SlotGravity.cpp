/*
 * Moves resting pieces along each cell's gravity and works out which cells lie in shadow, out of
 * reach of a straight fall from a generator. A woken cell reacts once in Update: its piece drops
 * into the cell ahead or, if that is occupied, slides diagonally into a shadowed one. Each move
 * goes through Slot::SetChip, which wakes the cells around it and so carries the fall on.
 * InitReshading needs the links made by Slot::Initialize.
 */
#include "board/SlotGravity.h"

#include <algorithm>

#include "board/Chip.h"
#include "board/FieldAssistant.h"
#include "board/Slot.h"
#include "board/SlotGenerator.h"
#include "board/SlotTeleport.h"
#include "board/Utils.h"
#include "engine/World.h"
#include "pieces/IBlock.h"

namespace Korvane {

std::vector<SlotGenerator*> SlotGravity::generator;
std::vector<SlotTeleport*> SlotGravity::slotteleports;
std::vector<SlotGravity*> SlotGravity::sgs;

namespace {
const engine::ResetHook resetLists([] {
    SlotGravity::generator.clear();
    SlotGravity::slotteleports.clear();
    SlotGravity::sgs.clear();
});

// The comparison is exact: a piece even 0.001 off its cell still counts as travelling and is not
// moved on.
bool IsAtCell(const Chip* c) {
    const auto& p = c->transform()->localPosition;
    return p.x == 0.f && p.y == 0.f && p.z == 0.f;
}

Side GravityOf(const Slot* s) { return s->slotGravity ? s->slotGravity->gravityDirection : Side::Null; }
}  // namespace

SlotGravity::SlotGravity() { name = "SlotGravity"; }

void SlotGravity::Awake() {
    slot = GetComponent<Slot>();
    if (slot) slot->slotGravity = this;
}

void SlotGravity::OnEnable() { awake = true; }

void SlotGravity::OnDestroy() {
    std::erase(sgs, this);
    if (slot && slot->slotGravity == this) slot->slotGravity = nullptr;
}

void SlotGravity::Update() {
    if (!awake) return;
    // Cleared before the reaction, so that a wake raised by the move itself lasts until the next
    // frame. A busy or travelling piece uses up the wake and needs another one later.
    awake = false;
    if (!slot) return;
    Chip* c = slot->chip;
    if (c && !c->busy) GravityReaction();
}

void SlotGravity::GravityReaction() {
    if (!enabled() || !slot) return;
    Chip* c = slot->chip;
    if (!c || !IsAtCell(c)) return;
    Slot* below = (*slot)[gravityDirection];
    if (!below || below->block) return;
    if (Chip* bc = below->chip) {
        if (bc->busy) return;
        const Field* field = FieldAssistant::main ? FieldAssistant::main->field.get() : nullptr;
        const float half = field ? static_cast<float>(field->width) * 0.5f : 0.f;
        // With a width of 9 half is 4.5, so columns 0 to 4 try SlideRight first and 5 to 8
        // SlideLeft. If the first slide succeeds this cell is empty, and the second call does
        // nothing.
        if (static_cast<float>(slot->x()) <= half) {
            SlideRight();
            SlideLeft();
        } else {
            SlideLeft();
            SlideRight();
        }
        return;
    }
    below->chip = c;
}

void SlotGravity::SlideLeft() { Slide(1); }
void SlotGravity::SlideRight() { Slide(-1); }

void SlotGravity::Slide(int diagonalSteps) {
    if (!slot) return;
    Chip* c = slot->chip;
    if (!c) return;
    const Side g = gravityDirection;
    const Side sideDir = Utils::RotateSide(g, 2 * diagonalSteps);
    Slot* d = (*slot)[Utils::RotateSide(g, diagonalSteps)];
    Slot* s = (*slot)[sideDir];
    Slot* b = (*slot)[g];
    if (!d || d->block) return;
    // The diagonal link alone is not enough: at least one way round the corner, ahead then aside
    // or aside then ahead, must be free of cut links.
    const bool corner = (b && (*b)[sideDir]) || (s && (*s)[g]);
    if (!corner) return;
    // A cell out of shadow is left to be filled by the straight fall, so pieces slide only into
    // shadowed ones.
    if (d->chip || !d->GetShadow()) return;
    d->chip = c;
}

void SlotGravity::InitReshading() {
    generator.clear();
    slotteleports.clear();
    sgs.clear();
    for (const auto& [coord, s] : Slot::all) {
        if (s->slotGravity) sgs.push_back(s->slotGravity);
        if (auto* g = s->GetComponent<SlotGenerator>()) generator.push_back(g);
        if (SlotTeleport* t = s->slotTeleport.get()) slotteleports.push_back(t);
    }
    Reshading();
}

// Every cell starts shadowed, then a walk from each generator follows gravity and teleports and
// clears the cells it passes. visited ends the walk when teleports lead back to a cell already
// seen.
void SlotGravity::Reshading() {
    for (SlotGravity* g : sgs) g->shadow = true;
    std::vector<Slot*> visited;
    std::vector<Slot*> spread;
    auto setShadow = [](Slot* s, bool v) {
        if (s->slotGravity) s->slotGravity->shadow = v;
    };
    for (SlotGenerator* gen : generator) {
        if (!gen->slot) continue;
        visited.clear();
        Slot* c = gen->slot;
        while (c && !c->block && std::find(visited.begin(), visited.end(), c) == visited.end()) {
            visited.push_back(c);
            if (!c->teleportTarget) {
                setShadow(c, false);
                const Side g = GravityOf(c);
                // On both sides, a filled cell b beside the path can feed the cell a ahead of it,
                // so a leaves the shadow too. The pair then moves on from a, giving a staircase:
                // one aside and one ahead, then two and two. The outcome depends on the pieces
                // present now.
                for (int dir : {1, -1}) {
                    spread.clear();
                    Slot* a = (*c)[Utils::RotateSide(g, dir)];
                    Slot* b = (*c)[Utils::RotateSide(g, 2 * dir)];
                    // a must also lie under b (a wall between them means b cannot feed it).
                    while (b && !b->block && b->chip && a && !a->block &&
                           std::find(spread.begin(), spread.end(), a) == spread.end() && GravityOf(a) == g &&
                           GravityOf(b) == g && (*b)[g] == a) {
                        setShadow(a, false);
                        spread.push_back(a);
                        const Side ag = GravityOf(a);
                        b = (*a)[Utils::RotateSide(ag, 2 * dir)];
                        a = (*a)[Utils::RotateSide(ag, dir)];
                    }
                }
            }
            if (SlotTeleport* t = c->slotTeleport.get()) {
                c = t->target.get();
                continue;
            }
            const Side d = GravityOf(c);
            Slot* n = (*c)[d];
            // Stops at the board's edge or a wall, and where two cells pull towards each other.
            if (!n || Utils::MirrorSide(GravityOf(n)) == d) break;
            c = n;
        }
        // The walk skips a blocked generator cell, so its own shadow is cleared here in any case.
        setShadow(gen->slot, false);
    }
    // Slides depend on shadow, so pieces that were stuck may now be able to move.
    Slot::WakeAll();
}

}  // namespace Korvane
