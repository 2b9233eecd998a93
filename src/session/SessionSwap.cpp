// The player's swap (and the computer's), the instant exchanges of the shuffle and the move
// search, and mixes of two special pieces.
#include <glm/glm.hpp>

#include "board/Chip.h"
#include "board/EasingFunctions.h"
#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "profile/ProjectParameters.h"
#include "session/MixOperations.h"
#include "session/SessionAssistant.h"
#include "session/SessionSupport.h"

namespace Korvane {

namespace {

float SwapDuration() { return ProjectParameters::main ? ProjectParameters::main->swap_duration : 0.2f; }

bool Gone(const engine::Ref<Chip>& c) { return !c || c->destroying; }

// The swapped pieces end exactly on their cells, so they read as resting (and matchable) at once.
void SettleOnCell(Chip* c) {
    if (c && c->slot.get()) c->transform()->localPosition = engine::Vector3(0.f);
}

}  // namespace

void SessionAssistant::SwapByPlayer(Chip* a, Chip* b, bool onlyForMatching, bool byAI) {
    StartCoroutine(SwapByPlayerRoutine(engine::Ref<Chip>(a), engine::Ref<Chip>(b), onlyForMatching, byAI));
}

void SessionAssistant::SwapByPlayer(const Move& move, bool onlyForMatching, bool byAI) {
    Slot* from = Slot::GetSlot(move.from);
    Slot* to = Slot::GetSlot(move.to);
    if (!from || !to || !from->chip.get() || !to->chip.get()) return;
    SwapByPlayer(from->chip.get(), to->chip.get(), onlyForMatching, byAI);
}

engine::Routine SessionAssistant::SwapByPlayerRoutine(engine::Ref<Chip> a, engine::Ref<Chip> b,
                                                      bool onlyForMatching, bool byAI) {
    // Refusals, silent, in this order.
    if (!isPlaying) co_return;
    if (!iteraction && !byAI) co_return;
    if (swaping) co_return;
    if (Gone(a) || Gone(b)) co_return;
    if (!Chip::busyList.empty()) co_return;
    // A piece outside any cell cannot be swapped either.
    if (!a->slot.get() || !b->slot.get() || a->slot.get()->block || b->slot.get()->block) co_return;
    if (!byAI && LevelProfile::main) {
        if (LevelProfile::main->limitation == Limitation::Time && timeLeft <= 0) co_return;
        if (LevelProfile::main->limitation == Limitation::Moves && movesCount < 1) co_return;
    }

    const Mix* mix = Mix::FindMix(a->chipType, b->chipType);
    const bool mixing = mix != nullptr;
    int decount = 0;
    swaping = true;
    const engine::Vector3 posA = a->slot.get()->transform()->position();
    const engine::Vector3 posB = b->slot.get()->transform()->position();
    a->busy = true;
    b->busy = true;
    float progress = 0.f;
    a->Play(Chip::ani_basic, false);
    b->Play(Chip::ani_basic, false);
    SessionSupport::Shot("ChipDrop");

    auto abort = [&] {
        if (!Gone(a)) a->busy = false;
        if (!Gone(b)) b->busy = false;
        swaping = false;
    };

    const float duration = SwapDuration();
    while (progress < duration) {
        const float t = EasingFunctions::easeInOutQuad(progress / duration);
        a->transform()->SetPosition(glm::mix(posA, posB, t));
        if (!mixing) b->transform()->SetPosition(glm::mix(posB, posA, t));
        progress += engine::Time::smoothDeltaTime;
        co_await engine::NextFrame();
        if (Gone(a) || Gone(b)) {
            abort();
            co_return;
        }
    }
    a->transform()->SetPosition(posB);
    if (!mixing) b->transform()->SetPosition(posA);
    a->movementID = GetMovementID();
    b->movementID = GetMovementID();

    if (mixing) {
        swaping = false;
        a->busy = false;
        b->busy = false;
        ++eventCount;
        MixChips(a, b);
        ++swapEvent;
        co_await engine::Seconds(0.3);
        // A mix is charged whoever made it.
        ReduceMovesByUser(1);
        co_return;
    }

    Slot* cellA = a->slot.get();
    Slot* cellB = b->slot.get();
    if (Gone(a) || Gone(b) || !cellA || !cellB) {
        abort();
        co_return;
    }
    cellB->SetChip(a);
    cellA->SetChip(b);
    SettleOnCell(a);
    SettleOnCell(b);
    decount = 1;

    int n = 0;
    if (auto s = MatchAnaliz(cellA)) n += s->count;
    if (auto s = MatchAnaliz(cellB)) n += s->count;

    if (n > 0 || onlyForMatching) {
        // The groups are resolved by the solution routine once the board has been quiet a moment.
        ++swapEvent;
    } else {
        SessionSupport::Shot("ChipDrop");
        a->Play(Chip::ani_basic, false);
        b->Play(Chip::ani_basic, false);
        while (progress > 0.f) {
            const float t = EasingFunctions::easeInOutQuad(progress / duration);
            a->transform()->SetPosition(glm::mix(posA, posB, t));
            b->transform()->SetPosition(glm::mix(posB, posA, t));
            progress -= engine::Time::smoothDeltaTime;
            co_await engine::NextFrame();
            if (Gone(a) || Gone(b)) {
                abort();
                co_return;
            }
        }
        a->transform()->SetPosition(posA);
        b->transform()->SetPosition(posB);
        a->movementID = GetMovementID();
        b->movementID = GetMovementID();
        cellB->SetChip(b);
        cellA->SetChip(a);
        SettleOnCell(a);
        SettleOnCell(b);
        decount = 0;
    }

    if (!byAI) movesCount -= decount;
    ++eventCount;
    a->busy = false;
    b->busy = false;
    swaping = false;
}

void SessionAssistant::Swap(Chip* a, Chip* b) {
    if (!a || !b || a == b) return;
    Slot* sa = a->slot.get();
    Slot* sb = b->slot.get();
    if (!sa || !sb || sa->block || sb->block) return;
    a->movementID = GetMovementID();
    b->movementID = GetMovementID();
    sb->SetChip(a);
    sa->SetChip(b);
}

void SessionAssistant::AnalizSwap(const Move& move) {
    Slot* from = Slot::GetSlot(move.from);
    Slot* to = Slot::GetSlot(move.to);
    if (!from || !to) return;
    Chip* a = from->chip;
    Chip* b = to->chip;
    if (!a || !b) return;
    // The cell setter keeps world positions through matrices, which need not round-trip exactly;
    // a piece a hair off its cell would start falling. Carry each piece's local placement across
    // by plain offsets instead, so that two calls give back the very same numbers.
    struct Placement {
        engine::Vector3 position, euler, scale;
    };
    auto keep = [](Chip* c) {
        engine::Transform* t = c->transform();
        return Placement{t->localPosition, t->localEulerAngles, t->localScale};
    };
    const Placement pa = keep(a), pb = keep(b);
    const engine::Vector3 fromPos = from->transform()->localPosition;
    const engine::Vector3 toPos = to->transform()->localPosition;
    // Parent first without the matrix work: the setter then finds the parent in place.
    a->transform()->SetParent(to->transform(), false);
    to->SetChip(a);
    b->transform()->SetParent(from->transform(), false);
    from->SetChip(b);
    auto place = [](Chip* c, const Placement& p, const engine::Vector3& offset) {
        engine::Transform* t = c->transform();
        t->localPosition = p.position + offset;
        t->localEulerAngles = p.euler;
        t->localScale = p.scale;
    };
    place(a, pa, fromPos - toPos);
    place(b, pb, toPos - fromPos);
}

void SessionAssistant::MixChips(Chip* a, Chip* b) {
    if (!a || !b) return;
    const Mix* row = Mix::FindMix(a->chipType, b->chipType);
    if (!row) return;
    Chip* primary = nullptr;
    if (b->chipType == row->pair.a)
        primary = b;
    else if (a->chipType == row->pair.a)
        primary = a;
    if (!primary) return;
    Chip* secondary = primary == a ? b : a;
    const std::string function = row->function;

    ++eventCount;
    if (primary == a && b->slot.get()) {
        b->slot.get()->SetChip(a);
        // It already stands on that cell; make it exact, so it does not start a fall of no length.
        SettleOnCell(a);
    }
    secondary->HideChip(false);
    if (primary->jamType.empty()) primary->jamType = secondary->jamType;
    if (!MixOperations::Run(function, primary, secondary))
        engine::Log::Warning("mix \"{}\" of {} has no operation", function, primary->chipType);
}

void SessionAssistant::ReduceMovesByUser(int decount) { movesCount -= decount; }

int SessionAssistant::GetMovesCount() const { return movesCount; }

}  // namespace Korvane
