// The routines that keep a level moving: resolving matches after movement, hints for an idle
// player, and the shuffle of a board without moves. FindHints, the move search, serves all three
// and the computer opponent.
#include <algorithm>
#include <array>
#include <cstring>

#include "board/Chip.h"
#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "board/Utils.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "pieces/Jam.h"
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
// of a tried swap), so a trial exchange can be judged on the snapshot alone. A group of simple
// pieces is also built from it: their potentials depend on their own cells only. Other groups
// are found by trying the exchange on the real board.
struct SessionAssistant::HintGrid {
    // Longest line a group walk on the snapshot follows; wider levels are analysed on the board.
    static constexpr int kMaxSide = 32;
    int width = 0;
    int height = 0;
    // Cells are stored column by column with a border of "no cell" around the rectangle, so a
    // walk stops at the edge without a bounds test: x steps by `stride`, y by 1.
    int stride = 0;
    // -2: no cell; -1: no piece (or an uncoloured one, never matchable); otherwise the piece's
    // colour id (10 universal), matchable or not. Lines on these colours are at least the lines
    // on the matchable pieces, so only the exchanges that make one here are looked at closer.
    std::vector<int> cell;
    std::vector<Chip*> chip;
    std::vector<Slot*> slot;
    // A piece named simple (for the mix table).
    std::vector<char> simple;
    // Whether the piece is matchable, and whether its kind takes only itself (so that its
    // potential follows from its cell); asked only for the pieces a tried line holds.
    // 0: not asked yet, 1: yes, 2: no.
    mutable std::vector<signed char> matchable, alone;
    // The cells in the order of Slot::all, with their right and upper neighbours (-1: none, or a
    // cell a trial exchange leaves alone: blocked, or no piece).
    struct Pair {
        int cell, right, top;
    };
    std::vector<Pair> order;
    // The potential of a cell's own piece where it stands, and whether it breaks bombs, asked the
    // first time a tried group holds it (many tried groups share cells). 0: not asked yet.
    mutable std::vector<int> ownPotential;
    mutable std::vector<signed char> ownBombable;
    // Every cell of the level lies in the rectangle: the snapshot stands for the whole board.
    bool covers = true;

    int Index(int x, int y) const { return (x + 1) * stride + y + 1; }
    bool Matchable(int i) const {
        if (!matchable[i]) matchable[i] = chip[i]->IsMatcheble() ? 1 : 2;
        return matchable[i] == 1;
    }
    bool Alone(int i) const {
        if (!alone[i]) alone[i] = simple[i] && TakesOnlyItself(chip[i]) ? 1 : 2;
        return alone[i] == 1;
    }
    // The colour a group walk reads in cell k once a and b are exchanged (as `cell` holds them
    // then): the piece's, when it is matchable.
    int Colour(int k, int a, int b) const {
        const int c = cell[k];
        if (c < 0) return c;
        return Matchable(k == a ? b : k == b ? a : k) ? c : kNoPiece;
    }
    static constexpr int kNoPiece = -1;
    // How a line walk reads the snapshot: the colour in a cell (any piece), and whether that
    // piece is taken into a line.
    struct AnyPiece {
        const int* cell;
        int any(int k) const { return cell[k]; }
        bool takes(int) const { return true; }
    };
    // The same once a and b are exchanged: only matchable pieces are taken.
    struct MatchablePiece {
        const HintGrid* g;
        int a, b;
        int any(int k) const { return g->cell[k]; }
        bool takes(int k) const { return g->Matchable(k == a ? b : k == b ? a : k); }
    };
    int2 Coord(int i) const { return {i / stride - 1, i % stride - 1}; }
    void Read();
};

namespace {

constexpr int kNoCell = -2;
constexpr int kNoPiece = -1;

bool LevelHas(FieldTarget bit) { return LevelProfile::main && HasFlag(LevelProfile::main->target, bit); }

// Pieces next to cell i, one way (step), that a line of `colour` takes; colourAt(k) reads a cell.
template <class ColourAt>
int Run(const ColourAt& colourAt, int i, int step, int colour) {
    int n = 0;
    for (int k = i + step;; k += step) {
        const int c = colourAt.any(k);
        if (c < 0 || (c != colour && c != Chip::universalColorId) || !colourAt.takes(k)) return n;
        ++n;
    }
}

// Whether the piece in cell i finds two more of its colour in a line (a universal one: of any colour).
template <class ColourAt>
bool WouldMatch(const SessionAssistant::HintGrid& g, int i, const ColourAt& colourAt) {
    auto matches = [&](int colour) {
        return Run(colourAt, i, g.stride, colour) + Run(colourAt, i, -g.stride, colour) >= 2 ||
               Run(colourAt, i, 1, colour) + Run(colourAt, i, -1, colour) >= 2;
    };
    const int start = colourAt.any(i);
    if (start < 0 || !colourAt.takes(i)) return false;
    if (start != Chip::universalColorId) {
        // Most exchanges leave no neighbour of the colour: no line, without walking one.
        auto joins = [&](int k) {
            const int c = colourAt.any(k);
            return c == start || c == Chip::universalColorId;
        };
        if (!joins(i + g.stride) && !joins(i - g.stride) && !joins(i + 1) && !joins(i - 1)) return false;
        return matches(start);
    }
    for (int c = 0; c < SessionAssistant::colorsCount; ++c)
        if (matches(c)) return true;
    return false;
}

// The group MatchAnaliz would find at cell `at`, read from the snapshot with the trial exchange of
// `at` and `other` made in it (colours only; `chip` and `simple` still hold the pieces where they
// stand). False when the snapshot cannot tell (a universal start piece, or a piece in the group
// that is not simple): then the exchange is tried on the board.
bool GroupAfterExchange(const SessionAssistant::HintGrid& g, int at, int other,
                        std::optional<Solution>& out) {
    auto sourceOf = [&](int i) { return i == at ? other : i == other ? at : i; };
    out.reset();
    const int id = g.Colour(at, at, other);
    if (id < 0) return true;  // no matchable piece: no group
    if (id == Chip::universalColorId || !g.Alone(other)) return false;

    // Cells met walking outwards, per direction of straightSides (Top, Bottom, Right, Left).
    constexpr int kDirs = 4;
    std::array<std::array<int, SessionAssistant::HintGrid::kMaxSide>, kDirs> found;
    std::array<int, kDirs> n{};
    for (int d = 0; d < kDirs; ++d) {
        const int2 o = Utils::SideOffset(Utils::straightSides[d]);
        const int step = o.x * g.stride + o.y;
        for (int k = at + step; n[d] < SessionAssistant::HintGrid::kMaxSide; k += step) {
            const int c = g.Colour(k, at, other);
            if (c < 0 || (c != id && c != Chip::universalColorId)) break;
            if (!g.Alone(sourceOf(k))) return false;
            found[d][n[d]++] = k;
        }
    }
    const int top = 0, bottom = 1, right = 2, left = 3;
    const int H = n[right] + n[left];
    const int V = n[top] + n[bottom];
    if (H < 2 && V < 2) return true;

    Solution s;
    s.h = H >= 2;
    s.v = V >= 2;
    s.chips.reserve(1 + (s.h ? H : 0) + (s.v ? V : 0));
    const bool jamLevel = LevelHas(FieldTarget::Jam);
    int onJam = 0;
    // The piece that will stand in cell i, scored there.
    auto take = [&](int i) {
        const int from = sourceOf(i);
        Chip* p = g.chip[from];
        Slot* cell = g.slot[i];
        s.chips.push_back(p);
        if (from != i) {
            if (!p->IsBombable()) s.b = true;
            s.potential += p->GetPotencialAt(cell);
        } else {
            if (!g.ownBombable[i]) {
                g.ownBombable[i] = p->IsBombable() ? 1 : 2;
                g.ownPotential[i] = p->GetPotencialAt(cell);
            }
            if (g.ownBombable[i] == 2) s.b = true;
            s.potential += g.ownPotential[i];
        }
        if (jamLevel && !Jam::GetType(cell).empty()) ++onJam;
    };
    take(at);
    auto takeAll = [&](int d) {
        for (int k = 0; k < n[d]; ++k) take(found[d][k]);
    };
    if (s.h) {
        takeAll(right);
        takeAll(left);
    }
    if (s.v) {
        takeAll(top);
        takeAll(bottom);
    }
    s.count = static_cast<int>(s.chips.size());
    const int2 c = g.Coord(at);
    s.x = c.x;
    s.y = c.y;
    s.id = id;
    // Pulling a group partly onto jam is worth more than one that is all on or all off it.
    if (onJam > 0) s.potential += (s.count - onJam) * 10;
    out = std::move(s);
    return true;
}

// The better of the two groups is the move's solution; both add to its potential.
void TakeGroups(Move& move, std::optional<Solution>&& sa, std::optional<Solution>&& sb) {
    if (sa) move.potencial += sa->potential;
    if (sb) move.potencial += sb->potential;
    if (sa && sb)
        move.solution = sa->potential > sb->potential ? std::move(sa) : std::move(sb);
    else if (sa)
        move.solution = std::move(sa);
    else if (sb)
        move.solution = std::move(sb);
}

const std::string kSimple = "SimpleChip";

// chipType == kSimple, with the length known to the compiler (compared inline, no library call).
bool NamedSimple(const Chip* c) {
    constexpr char kName[] = "SimpleChip";
    return c->chipType.size() == sizeof kName - 1 &&
           std::memcmp(c->chipType.data(), kName, sizeof kName - 1) == 0;
}

}  // namespace

void SessionAssistant::HintGrid::Read() {
    width = std::max(LevelProfile::main->width, 0);
    height = std::max(LevelProfile::main->height, 0);
    stride = height + 2;
    const size_t size = static_cast<size_t>(width + 2) * stride;
    cell.assign(size, kNoCell);
    chip.assign(size, nullptr);
    slot.assign(size, nullptr);
    simple.assign(size, 0);
    matchable.assign(size, 0);
    alone.assign(size, 0);
    ownPotential.assign(size, 0);
    ownBombable.assign(size, 0);
    order.clear();
    covers = true;
    for (auto& [coord, s] : Slot::all) {
        if (coord.x < 0 || coord.y < 0 || coord.x >= width || coord.y >= height) {
            covers = false;
            return;
        }
        const int i = Index(coord.x, coord.y);
        Chip* c = s->chip.get();
        cell[i] = c ? c->id : kNoPiece;
        chip[i] = c;
        slot[i] = s;
        simple[i] = c && NamedSimple(c);
    }
    // A pair is tried when both cells are free of blocks and hold pieces of different colours.
    auto partner = [&](Slot* s, Side side) {
        Slot* n = (*s)[side];
        if (!n || n->block) return -1;
        const int j = Index(n->coord.x, n->coord.y);
        return chip[j] ? j : -1;
    };
    order.reserve(Slot::all.size());
    for (auto& [coord, s] : Slot::all) {
        const int i = Index(coord.x, coord.y);
        if (s->block || !chip[i])
            order.push_back({i, -1, -1});
        else
            order.push_back({i, partner(s, Side::Right), partner(s, Side::Top)});
    }
}

std::vector<Move> SessionAssistant::FindHints() {
    std::vector<Move> moves;
    if (!Slot::folder || !Slot::folder->activeInHierarchy() || !LevelProfile::main) return moves;

    // Most neighbours are two simple pieces; ask the mix table about that pair once (its rows are
    // compared by text, which adds up over a whole board).
    const bool simplesMix = Mix::ContainsThisMix(kSimple, kSimple);
    auto mixBonus = [&](Chip* a, Chip* b, bool simplePair) {
        return (simplePair ? simplesMix : Mix::ContainsThisMix(a->chipType, b->chipType)) ? 100 : 0;
    };

    // The snapshot only stands in for the real analysis while nothing moves. Its storage is kept
    // from call to call: the search runs every move of a game.
    static HintGrid grid;
    if (Chip::busyList.empty()) grid.Read();
    if (!Chip::busyList.empty() || !grid.covers) {
        // Pieces on the way, or cells the snapshot does not hold: every pair is tried on the board.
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
                AnalizSwap(move);
                std::optional<Solution> sa = MatchAnaliz(s);
                std::optional<Solution> sb = MatchAnaliz(n);
                AnalizSwap(move);
                TakeGroups(move, std::move(sa), std::move(sb));
                move.potencial += mixBonus(a, b, a->chipType == kSimple && b->chipType == kSimple);
                if (move.potencial > 0) moves.push_back(std::move(move));
            }
        }
        return moves;
    }

    // A sugar drop's bonus reads the pieces along its fall, which an exchange moves.
    const bool groupsFromGrid = grid.width <= HintGrid::kMaxSide && grid.height <= HintGrid::kMaxSide &&
                                !LevelHas(FieldTarget::SugarDrop);
    int* cell = grid.cell.data();
    std::optional<Solution> sa, sb;
    for (const bool right : {true, false}) {
        for (const HintGrid::Pair& pair : grid.order) {
            const int i = pair.cell;
            const int j = right ? pair.right : pair.top;
            if (j < 0) continue;
            if (cell[i] == cell[j]) continue;  // both hold pieces: their colours

            // The trial exchange, on the snapshot's colours: which of the two cells holds a group.
            // Most exchanges make no line even counting every piece; the others are read again
            // with only the matchable pieces.
            std::swap(cell[i], cell[j]);
            const HintGrid::AnyPiece anyPiece{cell};
            const HintGrid::MatchablePiece matchablePiece{&grid, i, j};
            const bool atFrom = WouldMatch(grid, i, anyPiece) && WouldMatch(grid, i, matchablePiece);
            const bool atTo = WouldMatch(grid, j, anyPiece) && WouldMatch(grid, j, matchablePiece);
            const bool mix = grid.simple[i] && grid.simple[j]
                                 ? simplesMix
                                 : mixBonus(grid.chip[i], grid.chip[j], false) > 0;
            if (!atFrom && !atTo) {
                std::swap(cell[i], cell[j]);
                if (!mix) continue;
            }
            // The move is only made up once it is known to be worth something.
            int potencial = mix ? 100 : 0;
            std::optional<Solution>* best = nullptr;
            sa.reset();
            sb.reset();
            if (atFrom || atTo) {
                const bool fromGrid = groupsFromGrid && (!atFrom || GroupAfterExchange(grid, i, j, sa)) &&
                                      (!atTo || GroupAfterExchange(grid, j, i, sb));
                std::swap(cell[i], cell[j]);
                if (!fromGrid) {
                    Move trial;
                    trial.from = grid.Coord(i);
                    trial.to = grid.Coord(j);
                    AnalizSwap(trial);
                    sa = atFrom ? MatchAnaliz(grid.slot[i]) : std::nullopt;
                    sb = atTo ? MatchAnaliz(grid.slot[j]) : std::nullopt;
                    AnalizSwap(trial);
                }
                // As TakeGroups: both add, the better is the solution (the second on a tie).
                if (sa) potencial += sa->potential;
                if (sb) potencial += sb->potential;
                best = sa && sb ? (sa->potential > sb->potential ? &sa : &sb) : sa ? &sa : sb ? &sb : nullptr;
            }
            if (potencial <= 0) continue;
            if (moves.capacity() == 0) moves.reserve(32);
            Move& move = moves.emplace_back();
            move.from = grid.Coord(i);
            move.to = grid.Coord(j);
            move.potencial = potencial;
            if (best) move.solution = std::move(*best);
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
