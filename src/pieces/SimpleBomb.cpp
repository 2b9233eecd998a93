/*
 * Carries out the bomb's two explosions. Destroying is the single blast: it waits briefly, hits
 * its own cell's block and biscuit, then sends NeighborMustDie to the cells around it. SimpleMix
 * starts the larger blast, which sends Crush to the cells of the diamond. Both hand the bomb's jam
 * type to the pieces they hit, and both hold the chip busy while cells are being hit.
 */
#include "pieces/SimpleBomb.h"

#include <algorithm>
#include <cstdlib>

#include "board/BoardAudio.h"
#include "board/Chip.h"
#include "board/FieldAssistant.h"
#include "board/Slot.h"
#include "board/Utils.h"
#include "engine/World.h"
#include "pieces/BombFx.h"
#include "pieces/Jam.h"

namespace Korvane {

void SimpleBomb::Awake() {
    birth = BombFx::EventCount();
    if (Chip* c = chip()) c->chipType = "SimpleBomb";
    BoardShot("CreateBomb");
}

std::vector<Chip*> SimpleBomb::GetDangeredChips(std::vector<Chip*> stack) {
    Chip* c = chip();
    // Finding itself in the stack ends the recursion; without this test two adjacent bombs would
    // keep calling each other.
    if (!c || std::find(stack.begin(), stack.end(), c) != stack.end()) return stack;
    stack.push_back(c);
    Slot* s = c->slot.get();
    if (!s) return stack;
    for (Side side : Utils::allSides)
        if (Slot* n = Slot::GetSlot(s->coord + side))
            if (Chip* p = n->chip) stack = p->GetDangeredChips(std::move(stack));
    return stack;
}

engine::Routine SimpleBomb::Destroying() {
    Chip* c = chip();
    if (!c) co_return;
    // A bomb made during the current event survives this hit: the destroying mark is taken back
    // and nothing explodes.
    if (BombFx::BornThisEvent(birth)) {
        c->destroying = false;
        co_return;
    }
    c->busy = true;
    co_await engine::Seconds(0.1);

    BombFx::ShakeCamera();
    BombFx::ShowEffect("RLineEffect", transform()->position(), 2.f, BombFx::Tint::Particles,
                       BombFx::TintOf(c));
    c->Play(Chip::ani_death);
    BoardShot("BombCrush");
    co_await engine::Seconds(0.05);

    int2 own;
    const bool placed = BombFx::CellCoord(c, own);
    if (placed) {
        BombFx::BlockCrush(own, false, false);
        BombFx::BiscuitCrush(own);
    }
    co_await engine::NextFrame();

    if (placed) {
        // For a bomb at (4,4) the first loop covers the surrounding cells, such as (5,5), and the
        // second adds (6,4), (2,4), (4,6) and (4,2).
        for (Side s : Utils::allSides) NeighborMustDie(own + Utils::SideOffset(s));
        for (Side s : Utils::straightSides) NeighborMustDie(own + Utils::SideOffset(s) * 2);
    }
    co_await engine::Seconds(0.1);
    c->ParentRemove();
    c->busy = false;
    while (c->IsPlaying(Chip::ani_death)) co_await engine::NextFrame();
    engine::Destroy(gameObject);
}

void SimpleBomb::NeighborMustDie(int2 coord) {
    Slot* s = Slot::GetSlot(coord);
    if (!s) return;
    Chip* c = chip();
    if (Chip* p = s->chip; p && p->chipType != "UltraColorBomb") {
        p->SetScore(0.3f);
        // The jam type must be set before DestroyChip, so that a bomb of this kind hit here passes
        // it on in its own blast.
        if (c) p->jamType = c->jamType;
        p->DestroyChip();
    }
    BombFx::BlockCrush(coord, false, false);
    BombFx::BiscuitCrush(coord);
}

void SimpleBomb::Crush(int2 coord) {
    BombFx::BlockCrush(coord, false, true);
    BombFx::BiscuitCrush(coord);
    Slot* s = Slot::GetSlot(coord);
    if (!s) return;
    Chip* c = chip();
    Jam::JamIt(s, c ? c->jamType : std::string());
    if (Chip* p = s->chip) {
        p->SetScore(0.3f);
        if (c) p->jamType = c->jamType;
        p->DestroyChip();
    }
}

void SimpleBomb::SimpleMix(Chip* secondary) { StartCoroutine(SimpleMixRoutine(secondary)); }

engine::Routine SimpleBomb::SimpleMixRoutine(Chip*) {
    Chip* c = chip();
    if (!c) co_return;
    c->busy = true;
    c->destroyable = false;
    BombFx::EventCounter();
    BombFx::ShakeCamera();
    BombFx::ShowEffect("RRLineMixEffect", transform()->position(), 2.f, BombFx::Tint::Particles,
                       BombFx::TintOf(c));
    BoardShot("BombCrush");
    co_await engine::Seconds(0.3);

    // Taken from the bomb's own cell before the loop, because Crush reads jamType to jam each cell
    // it hits.
    if (Slot* s = c->slot.get(); s && s->jam) c->jamType = s->jam->type;
    c->Minimize();

    int2 own;
    const bool placed = BombFx::CellCoord(c, own);
    if (placed) {
        const int w = BombFx::Width(), h = BombFx::Height();
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                if (std::abs(x - own.x) + std::abs(y - own.y) <= 3) Crush({x, y});
    }
    c->busy = false;
    while (c->IsPlaying()) co_await engine::NextFrame();
    if (placed) BombFx::BlockCrush(own, false, false);
    c->HideChip();
}

}  // namespace Korvane
