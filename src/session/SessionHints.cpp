// The routines that keep a level moving: resolving matches after movement, hints for an idle
// player, and the shuffle of a board without moves. FindHints, the move search, serves all three
// and the computer opponent.
#include <algorithm>

#include "board/Chip.h"
#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "board/Utils.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "profile/ProjectParameters.h"
#include "session/CPanel.h"
#include "session/SessionAssistant.h"
#include "session/SessionHooks.h"
#include "session/SessionSupport.h"

namespace Korvane {

namespace {

float Param(float ProjectParameters::*field, float fallback) {
    return ProjectParameters::main ? ProjectParameters::main->*field : fallback;
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Move search
// ----------------------------------------------------------------------------------------------

// A snapshot of what the analysis looks at on a quiet board: for each cell of the level rectangle
// whether it exists, the colour of its piece and whether that piece is matchable where it stands.
// On a quiet board matchability does not depend on where a piece stands (no block in either cell
// of a tried swap), so a trial exchange can be judged on the snapshot alone; only the swaps that do
// form a group are tried on the real board, to get their groups and potentials.
struct SessionAssistant::HintGrid {
    int width = 0;
    int height = 0;
    // -2: no cell; -1: no matchable piece; otherwise the colour id (10 universal).
    std::vector<int> cell;

    int At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return -2;
        return cell[static_cast<size_t>(x) * height + y];
    }
};

namespace {

constexpr int kNoCell = -2;
constexpr int kNoPiece = -1;

// Whether the piece colour `start` at (x, y) would find two more of its colour in a line, with the
// board of `g` where `ox, oy` holds `other` instead.
bool WouldMatch(const SessionAssistant::HintGrid& g, int x, int y, int start, int ox, int oy, int other) {
    auto at = [&](int cx, int cy) { return (cx == ox && cy == oy) ? other : g.At(cx, cy); };
    auto run = [&](int colour, int dx, int dy) {
        int n = 0;
        for (int cx = x + dx, cy = y + dy;; cx += dx, cy += dy) {
            const int c = at(cx, cy);
            if (c == kNoCell || c == kNoPiece) break;
            if (c != colour && c != Chip::universalColorId) break;
            ++n;
        }
        return n;
    };
    auto matches = [&](int colour) {
        return run(colour, 1, 0) + run(colour, -1, 0) >= 2 || run(colour, 0, 1) + run(colour, 0, -1) >= 2;
    };
    if (start == kNoPiece || start == kNoCell) return false;
    if (start != Chip::universalColorId) return matches(start);
    for (int i = 0; i < SessionAssistant::colorsCount; ++i)
        if (matches(i)) return true;
    return false;
}

}  // namespace

std::vector<Move> SessionAssistant::FindHints() {
    std::vector<Move> moves;
    if (!Slot::folder || !Slot::folder->activeInHierarchy() || !LevelProfile::main) return moves;

    // The snapshot only stands in for the real analysis while nothing moves.
    const bool quiet = Chip::busyList.empty();
    HintGrid grid;
    if (quiet) {
        grid.width = std::max(LevelProfile::main->width, 0);
        grid.height = std::max(LevelProfile::main->height, 0);
        grid.cell.assign(static_cast<size_t>(grid.width) * grid.height, kNoCell);
        for (auto& [coord, slot] : Slot::all) {
            if (coord.x < 0 || coord.y < 0 || coord.x >= grid.width || coord.y >= grid.height) continue;
            Chip* c = slot->chip.get();
            grid.cell[static_cast<size_t>(coord.x) * grid.height + coord.y] =
                (c && c->IsMatcheble()) ? c->id : kNoPiece;
        }
    }
    auto inGrid = [&](const int2& c) {
        return c.x >= 0 && c.y >= 0 && c.x < grid.width && c.y < grid.height;
    };

    // Most neighbours are two simple pieces; ask the mix table about that pair once (its rows are
    // compared by text, which adds up over a whole board).
    static const std::string kSimple = "SimpleChip";
    const bool simplesMix = Mix::ContainsThisMix(kSimple, kSimple);

    for (Side d : {Side::Right, Side::Top}) {
        for (auto& [coord, s] : Slot::all) {
            Slot* n = (*s)[d];
            if (!n || s->block || n->block) continue;
            Chip* a = s->chip.get();
            Chip* b = n->chip.get();
            if (!a || !b || a->id == b->id) continue;

            Move move;
            move.from = s->coord;
            move.to = n->coord;

            // Which of the two cells may hold a group after the exchange; on a quiet board the
            // snapshot tells, and a cell it rules out is not analysed.
            bool atFrom = true, atTo = true;
            if (quiet && inGrid(move.from) && inGrid(move.to)) {
                const int ca = grid.At(move.from.x, move.from.y);
                const int cb = grid.At(move.to.x, move.to.y);
                // After the exchange: b stands in s, a in n.
                atFrom = WouldMatch(grid, move.from.x, move.from.y, cb, move.to.x, move.to.y, ca);
                atTo = WouldMatch(grid, move.to.x, move.to.y, ca, move.from.x, move.from.y, cb);
            }
            if (atFrom || atTo) {
                AnalizSwap(move);
                std::optional<Solution> sa = atFrom ? MatchAnaliz(s) : std::nullopt;
                std::optional<Solution> sb = atTo ? MatchAnaliz(n) : std::nullopt;
                if (sa) move.potencial += sa->potential;
                if (sb) move.potencial += sb->potential;
                if (sa && sb)
                    move.solution = sa->potential > sb->potential ? std::move(sa) : std::move(sb);
                else if (sa)
                    move.solution = std::move(sa);
                else if (sb)
                    move.solution = std::move(sb);
                AnalizSwap(move);
            }
            const bool simplePair = a->chipType == kSimple && b->chipType == kSimple;
            if (simplePair ? simplesMix : Mix::ContainsThisMix(a->chipType, b->chipType))
                move.potencial += 100;
            if (move.potencial > 0) moves.push_back(std::move(move));
        }
    }
    return moves;
}

void SessionAssistant::ShowHint(bool bTest) {
    if (!isPlaying) return;
    std::vector<Move> moves = FindHints();
    if (moves.empty()) return;
    size_t pick = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(moves.size())));
    if (bTest) {
        // Automatic play: the best move, the random pick among equals.
        for (size_t i = 0; i < moves.size(); ++i)
            if (moves[i].potencial > moves[pick].potencial) pick = i;
        SwapByPlayer(moves[pick], false, false);
        return;
    }
    const Move& move = moves[pick];
    if (!move.solution) {
        for (const int2& c : {move.from, move.to})
            if (Slot* s = Slot::GetSlot(c); s && s->chip.get()) s->chip.get()->Flashing(eventCount);
        return;
    }
    for (Chip* c : move.solution->chips)
        if (c) c->Flashing(eventCount);
}

// ----------------------------------------------------------------------------------------------
// Routines
// ----------------------------------------------------------------------------------------------

engine::Routine SessionAssistant::FindingSolutionsRoutine() {
    int id = 0;
    while (true) {
        if (!isPlaying) {
            co_await engine::NextFrame();
            continue;
        }
        co_await Utils::WaitFor([this, &id] { return id < lastMovementId; },
                                Param(&ProjectParameters::findsolution_duration, 0.2f));
        id = lastMovementId;
        std::vector<Solution> solutions = FindSolutions();
        if (!solutions.empty()) MatchSolutions(solutions);
        co_await engine::NextFrame();
    }
}

engine::Routine SessionAssistant::ShowingHintRoutine() {
    int hintOrder = 0;
    co_await engine::Seconds(1.0);
    while ((SessionHooks::tutorialRunning && SessionHooks::tutorialRunning())) co_await engine::NextFrame();
    if (CheckReachedTheTarget()) co_return;
    while (true) {
        if (isPlaying) {
            co_await Utils::WaitFor([this] { return CanIWait(); },
                                    Param(&ProjectParameters::findhint_duration, 5.f));
            if (iteraction && hintOrder < eventCount) {
                hintOrder = eventCount;
                ShowHint(false);
            }
            if (CheckReachedTheTarget()) co_return;
        } else {
            co_await engine::NextFrame();
        }
    }
}

engine::Routine SessionAssistant::ShuffleRoutine() {
    // Once the level's start has counted its first event, every quiet board is judged, whatever
    // changed it last: a match, a shuffle, or something that counts no event, such as a thorn's
    // jump. A board left without a move is always shuffled.
    while (true) {
        co_await Utils::WaitFor([this] { return CanIWait(); }, 1.f);
        if (eventCount > 0 && !targetRoutineIsOver && Chip::busyList.empty()) co_await Shuffle(false, true);
    }
}

engine::Routine SessionAssistant::Shuffle(bool f, bool showpage) {
    std::vector<Move> moves = FindHints();
    if ((!moves.empty() && !f) || !isPlaying) co_return;

    // Nothing swaps, hints or matches while the board is rearranged.
    isPlaying = false;
    if (showpage) {
        SessionSupport::ShowPage("NoMatchMore");
        co_await Utils::WaitFor([] { return CPanel::uiAnimation == 0; }, 0.5f);
        SessionSupport::ShowPage("Field");
    }

    // Only simple pieces move; special pieces, sugar and obstacles keep their cells.
    std::vector<engine::Ref<Slot>> kept;
    for (auto& [coord, s] : Slot::all)
        if (Chip* c = s->chip; c && !s->block && c->chipType == "SimpleChip") kept.emplace_back(s);
    // Cells are held by weak handles across the frames of the loop below.
    std::vector<Slot*> cells;
    auto refresh = [&] {
        cells.clear();
        for (const auto& r : kept)
            if (r) cells.push_back(r.get());
    };
    refresh();

    if (f || moves.empty()) {
        f = false;
        RawShuffle(cells);
    }
    moves = FindHints();
    std::vector<Solution> groups = FindSolutions();
    int rounds = 0;
    while (!(groups.empty() && !moves.empty())) {
        if (rounds > 100) {
            // The level cannot be brought to a playable board: it is lost.
            ShowLosePopup();
            co_return;
        }
        if (groups.empty()) {
            RawShuffle(cells);
        } else if (!cells.empty()) {
            // Ready-made groups are broken up by exchanges, never resolved.
            for (const Solution& g : groups) {
                Slot* c =
                    cells[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(cells.size()) - 1))];
                Chip* cc = c->chip.get();
                if (!cc || cc->id == g.id) continue;
                Chip* p = g.chips[static_cast<size_t>(engine::Random::Range(0, g.count - 1))];
                Swap(p, cc);
            }
        }
        ++rounds;
        // One round per frame. Nothing moves the board meanwhile (isPlaying is off), so judging it
        // after the wait sees what the round left, and no piece is held across the wait.
        co_await engine::NextFrame();
        refresh();
        moves = FindHints();
        groups = FindSolutions();
    }

    SessionSupport::Shot("Shuffle");
    if (Slot::folder) {
        Slot::folder->transform->localScale = engine::Vector3(1.f);
        Slot::folder->transform->localEulerAngles = engine::Vector3(0.f);
    }
    isPlaying = true;
}

void SessionAssistant::RawShuffle(const std::vector<Slot*>& slots) {
    ++eventCount;
    const int count = static_cast<int>(slots.size());
    for (int i = 0; i < count; ++i) {
        // Range is empty for i <= 1, which gives 0.
        const int j = engine::Random::Range(0, i - 1);
        Chip* ci = slots[i]->chip.get();
        Chip* cj = slots[j]->chip.get();
        if (!ci || !cj || ci->chipType == "Sugar" || cj->chipType == "Sugar") continue;
        Swap(ci, cj);
    }
}

}  // namespace Korvane
