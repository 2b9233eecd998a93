/*
 * Strikes the pieces of one colour, or of all colours, in one long coroutine. A swap enters
 * through UltraColorMix, a hit through Destroying, which makes the bomb its own partner; both end
 * up in UltraColorMixRoutine. That routine copies what it needs of the partner, picks and converts
 * pieces one by one, waits, destroys them in the same order, then removes the bomb. While it runs,
 * the session's antifreeze flag is up, and holdsAntifreeze tells OnDestroy whether it still has to
 * be lowered.
 */
#include "pieces/UltraColorBomb.h"

#include "board/BoardAudio.h"
#include "board/Chip.h"
#include "board/FieldAssistant.h"
#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "board/Utils.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "pieces/BombFx.h"
#include "pieces/Jam.h"
#include "pieces/Lightning.h"
#include "pieces/SimpleChip.h"
#include "session/SessionAssistant.h"

namespace Korvane {

namespace {
// Asks the piece's logic object, not its chipType, since Destroying below overwrites that string.
bool IsSimple(const Chip* p) { return p && dynamic_cast<SimpleChip*>(p->GetLogic()); }
}  // namespace

void UltraColorBomb::Awake() {
    birth = BombFx::EventCount();
    BoardShot("RainbowHeartCreate");
}

void UltraColorBomb::OnDestroy() {
    // Removed in the middle of its routine (the level ended): the watchdog must not stay paused.
    if (holdsAntifreeze && SessionAssistant::main) SessionAssistant::main->isOnAntifreeze = false;
    holdsAntifreeze = false;
}

int UltraColorBomb::GetPotencial() {
    const LevelProfile* level = LevelProfile::main.get();
    // Without a level or a colour count the divisor is 1, so the division cannot fail; 81 cells
    // and 6 colours give 13.
    const int colors = level && level->colorCount > 0 ? level->colorCount : 1;
    return static_cast<int>(Slot::all.size()) / colors;
}

std::vector<Chip*> UltraColorBomb::GetDangeredChips(std::vector<Chip*>) {
    std::vector<Chip*> all;
    for (const auto& [coord, s] : Slot::all)
        if (Chip* p = s->chip) all.push_back(p);
    return all;
}

engine::Routine UltraColorBomb::Destroying() {
    Chip* c = chip();
    if (!c) co_return;
    // A hit within the event that created the bomb does not set it off: the destroying mark is
    // taken back, so a later hit can.
    if (BombFx::BornThisEvent(birth)) {
        c->destroying = false;
        co_return;
    }
    std::vector<Chip*> simple;
    for (const auto& [coord, s] : Slot::all)
        if (Chip* p = s->chip; p && p != c && IsSimple(p)) simple.push_back(p);
    if (simple.empty()) co_return;
    // No colour of its own (an uncoloured or universal id): borrow one from the board.
    if (!c->IsColored()) c->id = Utils::GetRandom(simple)->id;
    // Passed to the mix as its own partner, the bomb must read as a simple piece: as
    // "UltraColorBomb" it would strike everything instead of the one colour in id.
    c->chipType = "SimpleChip";
    co_await UltraColorMixRoutine(c);
}

void UltraColorBomb::UltraColorMix(Chip* secondary) { StartCoroutine(UltraColorMixRoutine(secondary)); }

engine::Routine UltraColorBomb::UltraColorMixRoutine(Chip* secondary) {
    Chip* c = chip();
    if (!c) co_return;
    // The secondary piece may be leaving the board: keep what is needed of it now.
    const std::string secondaryType = secondary ? secondary->chipType : std::string();
    const int secondaryId = secondary ? secondary->id : Chip::uncoloredId;
    const engine::Ref<Slot> secondaryCell = secondary ? secondary->slot.get() : nullptr;
    const engine::Ref<Chip> secondaryRef = secondary;

    SessionAssistant* session = SessionAssistant::main;
    c->busy = true;
    c->destroyable = false;
    if (session) {
        session->isOnAntifreeze = true;
        holdsAntifreeze = true;
    }
    BoardShot("RainbowHeartCrush");
    int2 own;
    const bool placed = BombFx::CellCoord(c, own);
    Slot* ownCell = c->slot.get();
    if (ownCell) {
        if (FieldAssistant::main) FieldAssistant::main->BiscuitCrush(ownCell->coord);
        if (ownCell->jam) c->jamType = ownCell->jam->type;
    }

    const bool everything = secondaryType == "UltraColorBomb";
    const bool convert = secondaryType != "SimpleChip" && !everything;
    const bool line = secondaryType == "HLineBomb" || secondaryType == "VLineBomb";

    // Cells first, so a board rebuilt under the routine cannot pull the list from under it.
    std::vector<int2> cells;
    cells.reserve(Slot::all.size());
    for (const auto& [coord, s] : Slot::all) cells.push_back(coord);

    std::vector<engine::Ref<Chip>> strike;
    for (const int2 coord : cells) {
        // Looked up anew for each coordinate, because the waits in this loop let the board change
        // between two picks.
        Slot* s = Slot::GetSlot(coord);
        if (!s || s == ownCell || (secondaryCell && s == secondaryCell.get())) continue;
        Chip* p = s->chip;
        if (!p || p == c || (secondaryRef && p == secondaryRef.get()) || p->IsStone()) continue;
        if (!everything && p->id != secondaryId) continue;
        engine::Ref<Chip> picked = p;
        co_await engine::Seconds(0.02);
        if (!picked) continue;
        if (convert && picked->chipType == "SimpleChip" && FieldAssistant::main)
            if (Slot* at = picked->slot.get()) {
                std::string kind = secondaryType;
                // Each converted piece draws its own direction, so one line partner can yield both
                // kinds.
                if (line) kind = engine::Random::value() > 0.5f ? "HLineBomb" : "VLineBomb";
                if (Chip* made = FieldAssistant::main->AddPowerup(at->coord, kind)) picked = made;
            }
        if (!picked) continue;
        Lightning::CreateLightning(3, transform(), picked->transform(), BombFx::TintOf(picked.get()));
        strike.push_back(picked);
    }

    co_await engine::Seconds(0.5);
    BombFx::EventCounter();

    for (const engine::Ref<Chip>& ref : strike) {
        Chip* p = ref.get();
        // An earlier hit in this loop may already have removed this piece or begun its
        // destruction; skipping it avoids scoring it twice.
        if (!p || p->destroying) continue;
        p->SetScore(0.3f);
        if (Slot* s = p->slot.get(); s && FieldAssistant::main) {
            FieldAssistant::main->BlockCrush(s->coord, true, false);
            FieldAssistant::main->BiscuitCrush(s->coord);
        }
        // Hands on the bomb's jam type, which was taken from its own cell above if that held jam.
        p->jamType = c->jamType;
        p->DestroyChip();
        co_await engine::Seconds(0.05);
    }

    co_await engine::Seconds(0.1);
    if (placed && FieldAssistant::main) {
        FieldAssistant::main->BlockCrush(own, true, false);
        FieldAssistant::main->BiscuitCrush(own);
    }
    c->Play(Chip::ani_death);
    while (c->IsPlaying(Chip::ani_death)) co_await engine::NextFrame();

    c->busy = false;
    c->ParentRemove();
    engine::Destroy(gameObject);
    // Lowered here on the normal end; the cleared marker keeps a later OnDestroy from lowering the
    // flag once more, when another bomb may have raised it.
    if (SessionAssistant::main) SessionAssistant::main->isOnAntifreeze = false;
    holdsAntifreeze = false;
}

}  // namespace Korvane
