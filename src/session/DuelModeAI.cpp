/*
 * Plays the computer's turns of a duel as one coroutine. Each turn waits for the session's swap
 * counter to rise, shuts the player's input, lets the board settle, values the hinted moves by the
 * jam under their groups, picks one by difficulty, shows it with a hand and makes the swap. Input
 * and playerTurn then go back to the player, even when there was no move to make. The session can
 * vanish during a wait, so it is looked up again and checked before it is used.
 */
#include "session/DuelModeAI.h"

#include <algorithm>
#include <cmath>

#include "board/Chip.h"
#include "board/ContentAssistant.h"
#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "board/Utils.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "pieces/Jam.h"
#include "session/DuelTargetPanel.h"
#include "session/SessionAssistant.h"
#include "session/SessionHooks.h"
#include "session/TesloHand.h"

namespace Korvane {

namespace {

bool IsJam(Slot* slot, const char* type) { return slot && Jam::GetType(slot) == type; }

// What a group spreads: over the player's cells and the free ones it is worth a lot to the
// computer, over the player's alone it is a loss.
int JamWeight(const Solution& group) {
    // a counts pieces on the player's cells, b on the computer's, c all the others, including
    // those without a cell. One piece of each weighs 2 + 1 + 1 = 4; two on a and one on c weigh
    // -(1 + 1) = -2; a group touching neither jam weighs 0.
    int a = 0, b = 0, c = 0;
    for (Chip* p : group.chips) {
        Slot* at = p ? p->slot.get() : nullptr;
        if (IsJam(at, "Jam B"))
            ++b;
        else if (IsJam(at, "Jam A"))
            ++a;
        else
            ++c;
    }
    if (b > 0) return 2 * a + c + 1;
    if (a > 0) return -(c + 1);
    return 0;
}

}  // namespace

std::vector<Move> DuelModeAI::ValueMoves(SessionAssistant& session, std::vector<Move> moves) {
    std::vector<Move> kept;
    kept.reserve(moves.size());
    for (Move& m : moves) {
        if (m.solution && !m.solution->chips.empty()) {
            // The group's pieces are counted where the swap puts them.
            session.AnalizSwap(m);
            const int w = JamWeight(*m.solution);
            // The same call again puts the pieces back, so the next move is judged on the
            // untouched board.
            session.AnalizSwap(m);
            m.potencial += 1000 * w;
            kept.push_back(std::move(m));
            continue;
        }
        // A pure mix: only worth making onto the computer's own cell.
        const bool fromB = IsJam(Slot::GetSlot(m.from), "Jam B");
        const bool toB = IsJam(Slot::GetSlot(m.to), "Jam B");
        if (!fromB && !toB) continue;
        // Turned so that the second cell is the computer's; when both are, the order stays.
        if (!toB) std::swap(m.from, m.to);
        m.potencial += 10000;
        kept.push_back(std::move(m));
    }
    return kept;
}

std::optional<Move> DuelModeAI::Pick(std::vector<Move> moves, float difficulty, float r) {
    if (moves.empty()) return std::nullopt;
    std::stable_sort(moves.begin(), moves.end(),
                     [](const Move& a, const Move& b) { return a.potencial < b.potencial; });
    const float d = std::clamp(difficulty, 0.f, 1.f);
    // The list is in rising order, so the best move is last, and s is how far below it the draw
    // can reach. With 11 moves, strength 0 gives indexes 3 to 10 and strength 1 gives 10 whatever
    // the draw.
    const float s = 0.7f * (1.f - d);
    const double at = (1.0 - s + s * std::clamp(r, 0.f, 1.f)) * static_cast<double>(moves.size() - 1);
    // Halves go to the even index.
    const long index = std::clamp<long>(std::lrint(at), 0, static_cast<long>(moves.size()) - 1);
    return moves[static_cast<size_t>(index)];
}

std::optional<Move> DuelModeAI::ChooseMove(SessionAssistant& session, float difficulty, float r) {
    return Pick(ValueMoves(session, session.FindHints()), difficulty, r);
}

namespace {
// The session lives as long as the game; these read it afresh after every wait.
bool Over() {
    const SessionAssistant* m = SessionAssistant::main;
    return !m || m->targetRoutineIsOver;
}
bool QuietOrOver() { return Over() || SessionAssistant::main->CanIWait(); }
bool TutorialUp() { return SessionHooks::tutorialRunning && SessionHooks::tutorialRunning(); }
}  // namespace

engine::Routine DuelModeAI::Run(SessionAssistant* s) {
    // Static because the waiting lambdas below capture nothing yet must read it; the assignment
    // sets it anew for each run.
    static int lastSwap = 0;
    lastSwap = s->swapEvent;
    while (!Over()) {
        co_await engine::Until([] { return Over() || SessionAssistant::main->swapEvent > lastSwap; });
        if (!SessionAssistant::main) co_return;
        SessionAssistant::main->iteraction = false;
        // A tutorial step still up after the player's swap is read first: the computer's hand
        // would play under its dimming.
        co_await engine::Until([] { return Over() || !TutorialUp(); });
        co_await Utils::WaitFor(QuietOrOver, 0.5f);
        if (Over()) break;
        DuelTargetPanel::playerTurn = false;
        const LevelProfile* level = LevelProfile::main.get();
        const float d = level ? level->ai_difficult : 0.f;
        if (auto move = ChooseMove(*SessionAssistant::main, d, engine::Random::value())) {
            static engine::Ref<engine::GameObject> handObject;
            // Emptied first, so that if no hand is made the wait below ends at once.
            handObject = nullptr;
            if (Slot* a = Slot::GetSlot(move->from))
                if (TesloHand* hand = TesloHand::Create(a->transform()->position())) {
                    handObject = hand->gameObject;
                    hand->Play(*move);
                }
            co_await engine::Until([] { return !handObject; });
            if (!SessionAssistant::main) co_return;
            // Both cells are looked up again after the wait, and the swap is dropped if either has
            // no piece by then.
            Slot* from = Slot::GetSlot(move->from);
            Slot* to = Slot::GetSlot(move->to);
            if (from && to && from->chip.get() && to->chip.get())
                SessionAssistant::main->SwapByPlayer(from->chip.get(), to->chip.get(), true, true);
            co_await engine::Until(
                [] { return !SessionAssistant::main || !SessionAssistant::main->swaping; });
            if (!SessionAssistant::main) co_return;
            // The computer's own swap is taken into the count, or the loop would answer it as if
            // the player had moved.
            lastSwap = SessionAssistant::main->swapEvent;
            co_await Utils::WaitFor(QuietOrOver, 0.5f);
            if (!SessionAssistant::main) co_return;
        }
        DuelTargetPanel::playerTurn = true;
        SessionAssistant::main->iteraction = true;
        co_await engine::NextFrame();
    }
    if (!SessionAssistant::main) co_return;
    SessionAssistant::main->iteraction = false;
    DuelTargetPanel::playerTurn = true;
    for (const auto& [coord, slot] : Slot::all)
        if (slot) Jam::JamIt(slot, "Jam A");
}

void DuelModeAI::Install() {
    SessionHooks::startDuel = [] {
        if (SessionAssistant* s = SessionAssistant::main) s->StartCoroutine(Run(s));
    };
}

}  // namespace Korvane
