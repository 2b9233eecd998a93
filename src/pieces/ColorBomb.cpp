/*
 * Runs the bomb's strike and its mix as coroutines that walk the board and pause between pieces,
 * so the board may change while they wait. Cells are therefore looked up again after the waits or
 * held through engine::Ref. Both routines mark the chip busy and switch its gravity off first, and
 * undo that when the strikes are over. The event count stored in Awake makes Destroying decline a
 * hit that comes in the event the bomb was born in. A struck piece gets the bomb's jamType before
 * its DestroyChip call.
 */
#include "pieces/ColorBomb.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "board/BoardAudio.h"
#include "board/Chip.h"
#include "board/FieldAssistant.h"
#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "board/Utils.h"
#include "engine/World.h"
#include "pieces/BombFx.h"
#include "pieces/Jam.h"
#include "pieces/Lightning.h"
#include "pieces/SimpleChip.h"

namespace Korvane {

void ColorBomb::Awake() {
    birth = BombFx::EventCount();
    BoardShot("CreateColorBomb");
}

int ColorBomb::GetPotencial() {
    const LevelProfile* level = LevelProfile::main.get();
    const int colors = level && level->colorCount > 0 ? level->colorCount : 1;
    // With 75 cells and 6 colours the quotient 12.5 becomes 12, while 81 cells give 13.5 and so
    // 14. A missing level or a colour count of zero divides by 1 instead.
    return static_cast<int>(std::nearbyint(static_cast<double>(Slot::all.size()) / colors));
}

std::vector<Chip*> ColorBomb::GetDangeredChips(std::vector<Chip*> stack) {
    Chip* c = chip();
    // A chip already in the stack returns at once. As the bomb adds itself before asking others,
    // two bombs of the same colour that reach each other do not recurse for ever.
    if (!c || std::find(stack.begin(), stack.end(), c) != stack.end()) return stack;
    stack.push_back(c);
    Slot* own = c->slot.get();
    const int w = BombFx::Width(), h = BombFx::Height();
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            Slot* s = Slot::GetSlot(x, y);
            if (!s || s == own) continue;
            if (Chip* p = s->chip; p && p->id == c->id) stack = p->GetDangeredChips(std::move(stack));
        }
    return stack;
}

engine::Routine ColorBomb::Destroying() {
    Chip* c = chip();
    if (!c) co_return;
    if (BombFx::BornThisEvent(birth)) {
        // Takes the hit back: with destroying cleared the bomb stays on the board and a later
        // event can set it off.
        c->destroying = false;
        co_return;
    }
    c->busy = true;
    c->Play(Chip::ani_death);
    BoardShot("ColorBombCrush");
    Slot* ownCell = c->slot.get();
    if (ownCell && FieldAssistant::main) FieldAssistant::main->BiscuitCrush(ownCell->coord);
    // The cell stays the bomb's while the lightning is drawn: nothing slides through it.
    c->gravity = false;
    const int w = BombFx::Width(), h = BombFx::Height();

    // First pass, lightning only. Ten matching pieces take 10 x 0.03 = 0.3 s to draw, and nothing
    // is hit until the pause after the loop has passed.
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            Slot* s = Slot::GetSlot(x, y);
            if (!s || s == ownCell) continue;
            Chip* p = s->chip;
            if (!p || p->id != c->id) continue;
            Lightning::CreateLightning(3, transform(), p->transform(), color);
            co_await engine::Seconds(0.03);
        }
    co_await engine::Seconds(0.1);

    // Second pass, the hits. It reads each cell afresh instead of remembering the pieces of the
    // first pass, because pieces may have left or arrived during the waits; what counts is the id
    // found in the cell now.
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            Slot* s = Slot::GetSlot(x, y);
            if (!s || s == ownCell) continue;
            Chip* p = s->chip;
            if (!p || p->id != c->id) continue;
            p->SetScore(0.3f);
            if (FieldAssistant::main) {
                FieldAssistant::main->BlockCrush(s->coord, true, false);
                FieldAssistant::main->BiscuitCrush(s->coord);
            }
            // Must be set before DestroyChip, so that the piece already carries the bomb's jam
            // when it goes off.
            p->jamType = c->jamType;
            p->DestroyChip();
            co_await engine::Seconds(0.02);
        }
    co_await engine::Seconds(0.1);
    c->busy = false;
    c->gravity = true;
    while (c->IsPlaying(Chip::ani_death)) co_await engine::NextFrame();
    c->ParentRemove();
    engine::Destroy(gameObject);
}

void ColorBomb::ColorMix(Chip* secondary) { StartCoroutine(ColorMixRoutine(secondary)); }

engine::Routine ColorBomb::ColorMixRoutine(Chip* secondary) {
    Chip* c = chip();
    if (!c) co_return;
    // The secondary piece is on its way off the board: keep what is needed of it now.
    const std::string secondaryType = secondary ? secondary->chipType : std::string();
    c->busy = true;
    c->gravity = false;
    c->destroyable = false;

    std::array<std::vector<Slot*>, 6> byColor;
    // Sorts the candidate cells by piece id. The swapped-in piece, pieces already being destroyed
    // and those without SimpleChip logic are left out, so no existing special is overwritten. The
    // id indexes an array of six, so coloured pieces must have ids 0 to 5.
    for (const auto& [coord, s] : Slot::all) {
        Chip* p = s->chip;
        if (!p || p == secondary || p->destroying || !p->IsColored()) continue;
        if (!dynamic_cast<SimpleChip*>(p->GetLogic())) continue;
        byColor[p->id].push_back(s);
    }
    // One random cell for each colour present: with four colours on the board there are four
    // targets. They are held as Ref because the waits below may outlive a cell.
    std::vector<engine::Ref<Slot>> targets;
    for (const auto& group : byColor)
        if (!group.empty()) targets.emplace_back(Utils::GetRandom(group));
    co_await engine::Seconds(0.1);

    BoardShot("ColorBombCrush");
    c->Play(Chip::ani_death);
    const engine::Color tint = BombFx::TintOf(c);
    for (const engine::Ref<Slot>& cell : targets) {
        Slot* s = cell.get();
        if (!s || !FieldAssistant::main) continue;
        if (Chip* made = FieldAssistant::main->AddPowerup(s->coord, secondaryType)) {
            s->chip = made;
            Lightning::CreateLightning(3, transform(), made->transform(), tint);
        }
        co_await engine::Seconds(0.1);
    }

    co_await engine::Seconds(0.2);
    // Read from the bomb's own cell before the strikes, which hand it on to every target.
    if (Slot* s = c->slot.get(); s && s->jam) c->jamType = s->jam->type;
    // The new pieces are past their birth guard from here on.
    BombFx::EventCounter();

    // With an UltraColorBomb as the secondary piece this step is skipped, and the pieces just made
    // stay on the board.
    if (secondaryType != "UltraColorBomb")
        for (const engine::Ref<Slot>& cell : targets) {
            // The piece is fetched from its cell again, since the one made earlier may be gone by
            // now.
            if (Slot* s = cell.get())
                if (Chip* p = s->chip) {
                    p->jamType = c->jamType;
                    p->DestroyChip();
                }
            co_await engine::Seconds(0.05);
        }

    c->busy = false;
    c->gravity = true;
    if (Slot* s = c->slot.get(); s && FieldAssistant::main) FieldAssistant::main->BiscuitCrush(s->coord);
    while (c->IsPlaying(Chip::ani_death)) co_await engine::NextFrame();
    c->HideChip();
}

}  // namespace Korvane
