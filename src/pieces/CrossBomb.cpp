/*
 * Drives the waves of line and cross bombs and of their mixes. Each wave is a coroutine that moves
 * outward from the bomb's cell and passes every position to Crush, whose result tells whether the
 * wave is still over the board. Destroying follows the directions in sides, while the two cross
 * mixes use fixed sets. The mixes end in HideChip; Destroying destroys the object itself.
 */
#include "pieces/CrossBomb.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "board/BoardAudio.h"
#include "board/Chip.h"
#include "board/FieldAssistant.h"
#include "board/Slot.h"
#include "board/Utils.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "pieces/BombFx.h"
#include "pieces/Jam.h"

namespace Korvane {

void CrossBomb::Awake() {
    birth = BombFx::EventCount();
    BoardShot("CreateCrossBomb");
}

bool CrossBomb::Has(Side s) const { return std::find(sides.begin(), sides.end(), s) != sides.end(); }

// Row plus column with the shared cell counted once: 9 + 9 - 1 = 17 on a 9 by 9 board.
int CrossBomb::GetPotencial() { return BombFx::Width() + BombFx::Height() - 1; }

std::vector<Chip*> CrossBomb::GetDangeredChips(std::vector<Chip*> stack) {
    Chip* c = chip();
    // The stack doubles as the visited list, so bombs that lie in each other's lines do not
    // recurse endlessly.
    if (!c || std::find(stack.begin(), stack.end(), c) != stack.end()) return stack;
    Slot* s = c->slot.get();
    if (!s) return stack;
    const int2 centre = s->coord;
    stack.push_back(c);
    // Walks outward ring by ring, at most 11 cells, and lets each piece met add its own chain.
    for (int d = 1; d <= 11; ++d)
        for (Side side : sides)
            if (Slot* n = Slot::GetSlot(centre + Utils::SideOffset(side) * d))
                if (Chip* p = n->chip) stack = p->GetDangeredChips(std::move(stack));
    return stack;
}

bool CrossBomb::Crush(int2 coord, const std::string& jamType) {
    BombFx::BlockCrush(coord, false, true);
    BombFx::BiscuitCrush(coord);
    if (Slot* s = Slot::GetSlot(coord)) {
        Jam::JamIt(s, jamType);
        if (Chip* p = s->chip; p && p->chipType != "UltraColorBomb") {
            p->SetScore(0.3f);
            p->jamType = jamType;
            p->DestroyChip();
        }
    }
    // Tells about the position and not about a hit, so a gap in the board does not stop the wave.
    return BombFx::OnBoard(coord);
}

engine::Routine CrossBomb::Destroying() {
    Chip* c = chip();
    if (!c) co_return;
    int2 centre;
    const bool placed = BombFx::CellCoord(c, centre);
    if (BombFx::BornThisEvent(birth)) {
        c->destroying = false;
        co_return;
    }
    c->busy = true;

    // A bomb hit while falling lands in its cell first.
    engine::Transform* t = transform();
    while (glm::length(t->localPosition) >= 0.00001f) {
        const engine::Vector3 p = t->localPosition;
        const float step = 10.f * engine::Time::smoothDeltaTime;
        const float len = glm::length(p);
        // The last step snaps to zero instead of overshooting, which lets the loop end. With 0.02
        // s frames a step is 0.2, so a bomb 0.5 away goes to 0.3, 0.1 and then 0.
        t->localPosition = len <= step ? engine::Vector3(0.f) : p - p / len * step;
        co_await engine::NextFrame();
    }

    c->Play(Chip::ani_death);
    const engine::Color tint = BombFx::TintOf(c);
    if (Has(Side::Left) && Has(Side::Right))
        BombFx::ShowEffect("HLineEffect", t->position(), 2.f, BombFx::Tint::Sprites, tint);
    if (Has(Side::Top) && Has(Side::Bottom))
        BombFx::ShowEffect("VLineEffect", t->position(), 2.f, BombFx::Tint::Sprites, tint);
    BoardShot("CrossBombCrush");

    if (c->slot && placed) {
        BombFx::BlockCrush(centre, false, false);
        BombFx::BiscuitCrush(centre);
        co_await engine::Seconds(0.1);
        // Ends at the first ring with no position on the board. From column 2, row 4 of a 9 by 9
        // board the farthest edge is 6 cells away, so a four-way wave hits up to d = 6 and stops
        // at d = 7.
        for (int d = 1;; ++d) {
            int inside = 0;
            for (Side side : sides)
                if (Crush(centre + Utils::SideOffset(side) * d, c->jamType)) ++inside;
            if (inside == 0) break;
            co_await engine::Seconds(0.1);
        }
        c->ParentRemove();
        co_await engine::Seconds(0.1);
    } else {
        c->ParentRemove();
        co_await engine::Seconds(0.1);
    }
    while (c->IsPlaying(Chip::ani_death)) co_await engine::NextFrame();
    c->busy = false;
    engine::Destroy(gameObject);
}

void CrossBomb::LineMix(Chip*) {
    // Has to come before DestroyChip, because Destroying takes its directions from sides.
    sides.assign(Utils::straightSides.begin(), Utils::straightSides.end());
    if (Chip* c = chip()) c->DestroyChip();
}

void CrossBomb::CrossMix(Chip*) { StartCoroutine(CrossMixRoutine()); }

engine::Routine CrossBomb::CrossMixRoutine() {
    Chip* c = chip();
    if (!c) co_return;
    c->busy = true;
    c->destroyable = false;
    // Moves the event count on first, so that bombs made just before no longer fall under their
    // birth guard when the wave hits them.
    BombFx::EventCounter();
    // The effect plays its own animation and removes itself.
    BombFx::ShowEffect("CrossMixEffect", transform()->position(), 0.f);
    BoardShot("CrossBombCrush");
    c->Minimize();

    int2 own;
    if (BombFx::CellCoord(c, own)) {
        BombFx::BlockCrush(own, false, false);
        BombFx::BiscuitCrush(own);
        // A jam on the bomb's own cell replaces the jam type it carried; without one the old type
        // stays.
        if (Slot* s = c->slot.get(); s && s->jam) c->jamType = s->jam->type;
        co_await engine::Seconds(0.05);
        for (int d = 1;; ++d) {
            int inside = 0;
            for (Side side : Utils::allSides)
                if (Crush(own + Utils::SideOffset(side) * d, c->jamType)) ++inside;
            if (inside == 0) break;
            co_await engine::Seconds(0.05);
        }
    }
    c->ParentRemove();
    co_await engine::Seconds(0.1);
    c->busy = false;
    c->HideChip();
}

void CrossBomb::CrossSimpleMix(Chip*) { StartCoroutine(CrossSimpleMixRoutine()); }

engine::Routine CrossBomb::CrossSimpleMixRoutine() {
    Chip* c = chip();
    if (!c) co_return;
    int2 centre;
    const bool placed = BombFx::CellCoord(c, centre);
    c->busy = true;
    c->destroyable = false;
    BombFx::EventCounter();
    c->jamType = Jam::GetType(c->slot.get());
    BombFx::ShowEffect("RVHLineMixEffect", transform()->position(), 2.f, BombFx::Tint::Sprites,
                       BombFx::TintOf(c));
    BoardShot("CrossBombCrush");
    c->Minimize();
    co_await engine::Seconds(0.1);

    if (placed) {
        BombFx::BiscuitCrush(centre);
        BombFx::BlockCrush(centre, false, false);
        // The first ring is all eight neighbours, which closes the corners between the arms; the
        // loop below carries on from distance 2.
        for (Side s : Utils::allSides) Crush(centre + Utils::SideOffset(s), c->jamType);
    }
    co_await engine::Seconds(0.05);
    // Ten fixed steps of 0.05 s, with no early end at the board's edge. Each step hits three cells
    // per arm: with the centre at (4,4), the arm towards larger x at d = 2 covers (6,4), (6,3) and
    // (6,5).
    for (int d = 2; d <= 11; ++d) {
        if (placed)
            for (Side s : Utils::straightSides) {
                const int2 p = centre + Utils::SideOffset(s) * d;
                Crush(p, c->jamType);
                Crush(p + Utils::SideOffset(Utils::RotateSide(s, 2)), c->jamType);
                Crush(p + Utils::SideOffset(Utils::RotateSide(s, -2)), c->jamType);
            }
        co_await engine::Seconds(0.05);
    }
    c->busy = false;
    c->HideChip();
}

}  // namespace Korvane
