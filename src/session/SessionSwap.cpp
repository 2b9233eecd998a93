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

// Refusals, silent, in this order.
bool Refused(const SessionAssistant& session, const engine::Ref<Chip>& a, const engine::Ref<Chip>& b,
             bool byAI) {
    if (!session.isPlaying) return true;
    if (!session.iteraction && !byAI) return true;
    if (session.swaping) return true;
    if (Gone(a) || Gone(b)) return true;
    if (!Chip::busyList.empty()) return true;
    // A piece outside any cell cannot be swapped either.
    if (!a->slot.get() || !b->slot.get() || a->slot.get()->block || b->slot.get()->block) return true;
    if (!byAI && LevelProfile::main) {
        if (LevelProfile::main->limitation == Limitation::Time && session.timeLeft <= 0) return true;
        if (LevelProfile::main->limitation == Limitation::Moves && session.movesCount < 1) return true;
    }
    return false;
}

// The pieces are busy from the start of the slide.
void PickUp(Chip* a, Chip* b) {
    a->busy = true;
    b->busy = true;
    a->Play(Chip::ani_basic, false);
    b->Play(Chip::ani_basic, false);
    SessionSupport::Shot("ChipDrop");
}

// The pieces at a share of the way to each other's cell; in a mix only the first one moves.
void Slide(Chip* a, Chip* b, const engine::Vector3& posA, const engine::Vector3& posB, float progress,
           float duration, bool both) {
    const float t = EasingFunctions::easeInOutQuad(progress / duration);
    a->transform()->SetPosition(glm::mix(posA, posB, t));
    if (both) b->transform()->SetPosition(glm::mix(posB, posA, t));
}

// The end of a slide: the pieces where it ends (in a mix only the first one moves), each with a new
// movement id.
void Land(SessionAssistant& session, Chip* a, Chip* b, const engine::Vector3& atA, const engine::Vector3& atB,
          bool both) {
    a->transform()->SetPosition(atA);
    if (both) b->transform()->SetPosition(atB);
    a->movementID = session.GetMovementID();
    b->movementID = session.GetMovementID();
}

// The pieces on each other's cell (swapped) or back on their own, resting there.
void Seat(Slot* cellA, Slot* cellB, Chip* a, Chip* b, bool swapped) {
    cellB->SetChip(swapped ? a : b);
    cellA->SetChip(swapped ? b : a);
    SettleOnCell(a);
    SettleOnCell(b);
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
    if (Refused(*this, a, b, byAI)) co_return;

    const Mix* mix = Mix::FindMix(a->chipType, b->chipType);
    const bool mixing = mix != nullptr;
    int decount = 0;
    swaping = true;
    const engine::Vector3 posA = a->slot.get()->transform()->position();
    const engine::Vector3 posB = b->slot.get()->transform()->position();
    PickUp(a, b);
    float progress = 0.f;

    // A piece gone on the way (or off its cell) ends the swap; the other one is free again.
    auto lost = [&](bool offCell) {
        if (!offCell && !Gone(a) && !Gone(b)) return false;
        if (!Gone(a)) a->busy = false;
        if (!Gone(b)) b->busy = false;
        swaping = false;
        return true;
    };

    const float duration = SwapDuration();
    while (progress < duration) {
        Slide(a.get(), b.get(), posA, posB, progress, duration, !mixing);
        progress += engine::Time::smoothDeltaTime;
        co_await engine::NextFrame();
        if (lost(false)) co_return;
    }
    Land(*this, a, b, posB, posA, !mixing);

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
    if (lost(!cellA || !cellB)) co_return;
    Seat(cellA, cellB, a, b, true);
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
            Slide(a.get(), b.get(), posA, posB, progress, duration, true);
            progress -= engine::Time::smoothDeltaTime;
            co_await engine::NextFrame();
            if (lost(false)) co_return;
        }
        Land(*this, a, b, posA, posB, true);
        Seat(cellA, cellB, a, b, false);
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
