// Match analysis: which groups the board holds, which of them a pass resolves, what they score
// and where their special piece is born.
#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "board/Chip.h"
#include "board/FieldAssistant.h"
#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "board/Utils.h"
#include "pieces/Jam.h"
#include "pieces/SimpleChip.h"
#include "session/SessionAssistant.h"
#include "session/SessionSeams.h"

namespace Korvane {

namespace {

bool LevelHas(FieldTarget bit) { return LevelProfile::main && HasFlag(LevelProfile::main->target, bit); }

// What a piece that takes only itself adds to a group where it stands. One board pass finds a
// line once from each of its cells, so within the pass each piece is scored once.
struct PieceScores {
    struct Entry {
        const Chip* piece = nullptr;
        int potential = 0;
        bool bombable = false;
    };
    int height = 0;
    int width = 0;
    std::vector<Entry> cells;

    void Reset(int w, int h) {
        width = w;
        height = h;
        cells.assign(static_cast<size_t>(w) * h, Entry{});
    }
    // Null when the piece's cell lies outside the board rectangle (then it is scored each time).
    Entry* Find(Chip* p, Slot* at) {
        if (!at || at->coord.x < 0 || at->coord.y < 0 || at->coord.x >= width || at->coord.y >= height)
            return nullptr;
        Entry& e = cells[static_cast<size_t>(at->coord.x) * height + at->coord.y];
        if (e.piece != p) e = {p, p->GetPotencialAt(at), p->IsBombable()};
        return &e;
    }
};

// Set while FindSolutions builds a group from its grid; nothing on the board changes meanwhile.
PieceScores* passScores = nullptr;

}  // namespace

bool SessionAssistant::TakesOnlyItself(const Chip* c) {
    // The exact kind: its GetDangeredChips answers with the piece alone. The type records are
    // compared by address (one program has one of each); were they not, the piece only goes the
    // longer way.
    const IChipLogic* logic = c ? c->GetLogic() : nullptr;
    return logic && &typeid(*logic) == &typeid(SimpleChip);
}

std::optional<Solution> SessionAssistant::AnalizColor(Slot* slot, Chip* start) {
    // Pieces met walking outwards, per direction of straightSides (Top, Bottom, Right, Left).
    constexpr int kDirs = 4;
    std::array<std::vector<Chip*>, kDirs>& found = walkScratch;
    const int id = start->id;
    const int2 origin = slot->coord;
    for (int d = 0; d < kDirs; ++d) {
        found[d].clear();
        const int2 step = Utils::SideOffset(Utils::straightSides[d]);
        int2 c = origin + step;
        for (;;) {
            Slot* s = Slot::GetSlot(c);
            if (!s) break;
            Chip* p = s->chip.get();
            if (!p) break;
            if (p->id != id && !p->IsUniversalColor()) break;
            if (!p->IsMatcheble()) break;
            found[d].push_back(p);
            c = c + step;
        }
    }
    return GroupOfWalk(start, origin);
}

std::optional<Solution> SessionAssistant::GroupOfWalk(Chip* start, int2 origin) {
    const std::array<std::vector<Chip*>, 4>& found = walkScratch;
    const int id = start->id;
    const int top = 0, bottom = 1, right = 2, left = 3;
    const int H = static_cast<int>(found[right].size() + found[left].size());
    const int V = static_cast<int>(found[top].size() + found[bottom].size());
    if (H < 2 && V < 2) return std::nullopt;

    Solution s;
    s.h = H >= 2;
    s.v = V >= 2;
    s.chips.reserve(1 + (s.h ? H : 0) + (s.v ? V : 0));
    s.chips.push_back(start);
    if (s.h) {
        s.chips.insert(s.chips.end(), found[right].begin(), found[right].end());
        s.chips.insert(s.chips.end(), found[left].begin(), found[left].end());
    }
    if (s.v) {
        s.chips.insert(s.chips.end(), found[top].begin(), found[top].end());
        s.chips.insert(s.chips.end(), found[bottom].begin(), found[bottom].end());
    }
    s.count = static_cast<int>(s.chips.size());
    s.x = origin.x;
    s.y = origin.y;
    s.id = id;
    int onJam = 0;
    const bool jamLevel = LevelHas(FieldTarget::Jam);
    for (Chip* p : s.chips) {
        Slot* at = p->slot.get();
        const bool alone = TakesOnlyItself(p);
        if (const PieceScores::Entry* e = alone && passScores ? passScores->Find(p, at) : nullptr) {
            if (!e->bombable) s.b = true;
            s.potential += e->potential;
        } else {
            if (!p->IsBombable()) s.b = true;
            s.potential += alone ? p->GetPotencialAt(at) : p->GetPotencial();
        }
        if (jamLevel && at && !Jam::GetType(at).empty()) ++onJam;
    }
    // Pulling a group partly onto jam is worth more than one that is all on or all off it.
    if (onJam > 0) s.potential += (s.count - onJam) * 10;
    return s;
}

std::optional<Solution> SessionAssistant::MatchAnaliz(Slot* slot) {
    if (!slot) return std::nullopt;
    Chip* chip = slot->chip.get();
    if (!chip || !chip->IsMatcheble()) return std::nullopt;
    if (!chip->IsUniversalColor()) return AnalizColor(slot, chip);

    // A universal piece takes whichever colour gives the richer group; the earlier colour on a tie.
    std::optional<Solution> best;
    for (int i = 0; i < colorsCount; ++i) {
        chip->id = i;
        std::optional<Solution> s = AnalizColor(slot, chip);
        if (s && (!best || s->potential > best->potential)) best = std::move(s);
    }
    chip->id = Chip::universalColorId;
    return best;
}

namespace {

// What the group walk of AnalizColor looks at in each cell of the level rectangle, read once for
// the whole board. Cells are stored column by column with a border of "no piece" around the
// rectangle, so a walk stops at the edge without a bounds test: x steps by `stride`, y by 1.
struct MatchGrid {
    static constexpr int kNone = -1;
    int width = 0;
    int height = 0;
    int stride = 0;
    // The colour id of the cell's piece, matchable or not (kNone: no piece, or an uncoloured one,
    // which is never matchable).
    std::vector<int> raw;
    std::vector<Chip*> chip;
    // Whether the piece is matchable where it stands: 0 not asked yet, 1 yes, 2 no. Asked only for
    // the cells a group may hold, as most cells start none.
    mutable std::vector<signed char> matchable;
    // Cells in a line of three or more pieces of one colour, matchable or not (read when no
    // matchable piece is universal): at least every cell a group can start from.
    std::vector<char> inLine;
    bool anyUniversal = false;

    int Index(int x, int y) const { return (x + 1) * stride + y + 1; }

    // False when a cell lies outside the rectangle: then every cell is walked as before.
    bool Read() {
        const auto& level = LevelProfile::main;
        if (!level) return false;
        width = std::max(level->width, 0);
        height = std::max(level->height, 0);
        stride = height + 2;
        // Storage kept from call to call (the grid is static): this runs after every fall.
        const size_t size = static_cast<size_t>(width + 2) * stride;
        raw.assign(size, kNone);
        chip.assign(size, nullptr);
        matchable.assign(size, 0);
        anyUniversal = false;
        for (auto& [c, slot] : Slot::all) {
            if (c.x < 0 || c.y < 0 || c.x >= width || c.y >= height) return false;
            if (Chip* p = slot->chip.get()) {
                const int i = Index(c.x, c.y);
                raw[i] = p->id;
                chip[i] = p;
                // One that cannot match stops lines like any other colour would.
                if (p->id == Chip::universalColorId && !anyUniversal) anyUniversal = Colour(i) != kNone;
            }
        }
        if (!anyUniversal) MarkLines();
        return true;
    }
    // One pass along every column and every row instead of a walk from each cell.
    void MarkLines() {
        inLine.assign(raw.size(), 0);
        auto scan = [&](int first, int step, int count) {
            int runStart = first, runLength = 0, colour = kNone;
            for (int n = 0, k = first; n <= count; ++n, k += step) {
                const int c = n < count ? raw[k] : kNone;
                if (c != kNone && c == colour) {
                    ++runLength;
                    continue;
                }
                if (runLength >= 3)
                    for (int j = 0, m = runStart; j < runLength; ++j, m += step) inLine[m] = 1;
                colour = c;
                runStart = k;
                runLength = c == kNone ? 0 : 1;
            }
        };
        for (int x = 0; x < width; ++x) scan(Index(x, 0), 1, height);
        for (int y = 0; y < height; ++y) scan(Index(0, y), stride, width);
    }
    // The colour a group walk reads in cell i: the piece's, when it is matchable.
    int Colour(int i) const {
        const int c = raw[i];
        if (c == kNone) return kNone;
        if (!matchable[i]) matchable[i] = chip[i]->IsMatcheble() ? 1 : 2;
        return matchable[i] == 1 ? c : kNone;
    }
    // Pieces next to cell i, one way, that a group of `id` would take. `exact` reads matchability;
    // without it every piece counts, which finds at least as many.
    template <bool exact>
    int Run(int i, int step, int id) const {
        int n = 0;
        for (int k = i + step;; k += step) {
            const int c = exact ? Colour(k) : raw[k];
            if (c == kNone || (c != id && c != Chip::universalColorId)) return n;
            ++n;
        }
    }
    // Whether the walk from a start piece of colour `id` in cell i can find a group at all.
    template <bool exact>
    bool MayGroup(int i, int id) const {
        return Run<exact>(i, stride, id) + Run<exact>(i, -stride, id) >= 2 ||
               Run<exact>(i, 1, id) + Run<exact>(i, -1, id) >= 2;
    }
};

}  // namespace

std::vector<Solution> SessionAssistant::FindSolutions() {
    std::vector<Solution> found;
    // One allocation for the usual handful of groups, none when there is no group.
    auto add = [&found](std::optional<Solution>&& s) {
        if (!s) return;
        if (found.capacity() == 0) found.reserve(16);
        found.push_back(std::move(*s));
    };
    // Most cells start no group: the colour grid tells those apart without walking the board, and
    // only the others are analysed as before. Universal pieces try every colour the usual way.
    static MatchGrid grid;
    const bool useGrid = grid.Read();
    static PieceScores scores;
    if (useGrid) scores.Reset(grid.width, grid.height);
    for (auto& [coord, slot] : Slot::all) {
        if (useGrid) {
            const int i = grid.Index(coord.x, coord.y);
            const int id = grid.raw[i];
            if (id == MatchGrid::kNone) continue;  // no piece, or an uncoloured one: nothing found
            if (id != Chip::universalColorId) {
                if (grid.anyUniversal ? !grid.MayGroup<false>(i, id) : !grid.inLine[i]) continue;
                if (grid.Colour(i) == MatchGrid::kNone || !grid.MayGroup<true>(i, id)) continue;
                // The walk of AnalizColor, on the grid.
                for (int d = 0; d < 4; ++d) {
                    walkScratch[d].clear();
                    const int2 o = Utils::SideOffset(Utils::straightSides[d]);
                    const int step = o.x * grid.stride + o.y;
                    for (int k = i + step;; k += step) {
                        const int c = grid.Colour(k);
                        if (c == MatchGrid::kNone || (c != id && c != Chip::universalColorId)) break;
                        walkScratch[d].push_back(grid.chip[k]);
                    }
                }
                // Only here: a universal piece's analysis below changes its colour while it runs.
                passScores = &scores;
                std::optional<Solution> s = GroupOfWalk(grid.chip[i], coord);
                passScores = nullptr;
                add(std::move(s));
                continue;
            }
        }
        add(MatchAnaliz(slot));
    }
    return found;
}

namespace {

// Overlapping groups: the richer one (first in the list) takes the pieces, the other is dropped whole.
std::vector<Solution*> WithoutOverlaps(std::vector<Solution>& solutions, int width, int height) {
    std::vector<char> free(static_cast<size_t>(width) * height, 0);
    auto index = [&](int x, int y) -> int {
        if (x < 0 || y < 0 || x >= width || y >= height) return -1;
        return x * height + y;
    };
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) {
            Slot* s = Slot::GetSlot(int2(x, y));
            free[static_cast<size_t>(x) * height + y] = (s && s->chip.get()) ? 1 : 0;
        }
    std::vector<Solution*> accepted;
    std::vector<size_t> cells;
    for (Solution& s : solutions) {
        cells.clear();
        for (Chip* p : s.chips) {
            Slot* ps = p->slot.get();
            const int i = ps ? index(ps->x(), ps->y()) : -1;
            if (i < 0 || !free[static_cast<size_t>(i)]) break;
            cells.push_back(static_cast<size_t>(i));
        }
        if (cells.size() != s.chips.size()) continue;
        for (const size_t i : cells) free[i] = 0;
        accepted.push_back(&s);
    }
    return accepted;
}

// Whose jam the group spreads: on a jam level the player's when it touches it; in a duel the side
// whose turn it is, when the group touches that side's jam (the player may also take the other's).
std::string JamTypeOf(const Solution& s, bool jamLevel, bool duelLevel) {
    auto anyOn = [&](const char* type) {
        for (Chip* p : s.chips)
            if (p->slot.get() && Jam::GetType(p->slot.get()) == type) return true;
        return false;
    };
    std::string jamType;
    if (jamLevel && anyOn("Jam A")) jamType = "Jam A";
    if (duelLevel) {
        if (SessionSeams::DuelPlayerTurn()) {
            if (anyOn("Jam A"))
                jamType = "Jam A";
            else if (anyOn("Jam B"))
                jamType = "Jam B";
        } else if (anyOn("Jam B")) {
            jamType = "Jam B";
        }
    }
    return jamType;
}

// Destroys the group's pieces of its colour, with the blocks and biscuits under them.
void CrushGroup(const Solution& s, const std::string& jamType) {
    for (Chip* p : s.chips) {
        if (p->id != s.id && !p->IsUniversalColor()) continue;
        Slot* cell = p->slot.get();
        if (!cell) continue;
        const int2 coord = cell->coord;
        FieldAssistant* field = FieldAssistant::main;
        if (!cell->block && field) field->BlockCrush(coord, true, false);
        p->jamType = jamType;
        p->DestroyChip();
        if (cell->biscuit && field) field->BiscuitCrush(coord);
    }
}

// The special piece of the first combination the group fits, born on its first simple piece
// (the others fly there).
void BirthSpecial(Solution& s, const std::vector<Combinations>& combinations) {
    for (const Combinations& row : combinations) {
        const bool fits =
            row.square ? s.q : (s.count >= row.minCount && row.horizontal == s.h && row.vertical == s.v);
        if (!fits) continue;
        Chip* birthChip = nullptr;
        for (Chip* p : s.chips)
            if (p->chipType == "SimpleChip" && p->slot.get()) {
                birthChip = p;
                break;
            }
        if (!birthChip) continue;
        Slot* birth = birthChip->slot.get();
        for (Chip* p : s.chips) {
            if (p == birthChip || p->chipType != "SimpleChip") continue;
            if (auto* simple = dynamic_cast<SimpleChip*>(p->logic)) simple->target = birth;
        }
        if (FieldAssistant::main)
            FieldAssistant::main->GetNewBomb(birth->coord, row.chip, birth->transform()->position(), s.id);
        break;
    }
}

}  // namespace

void SessionAssistant::MatchSolutions(std::vector<Solution>& solutions) {
    if (!isPlaying) return;
    const auto profile = LevelProfile::main;
    if (!profile) return;

    // Richest first; equal ones keep the board's order so a run is reproducible.
    std::stable_sort(solutions.begin(), solutions.end(),
                     [](const Solution& a, const Solution& b) { return a.potential > b.potential; });
    const std::vector<Solution*> accepted =
        WithoutOverlaps(solutions, std::max(profile->width, 0), std::max(profile->height, 0));

    const bool jamLevel = HasFlag(profile->target, FieldTarget::Jam);
    const bool duelLevel = HasFlag(profile->target, FieldTarget::Duel);
    for (Solution* sp : accepted) {
        Solution& s = *sp;
        ++eventCount;
        const std::string jamType = JamTypeOf(s, jamLevel, duelLevel);

        // A piece that started moving since the analysis: this and the later groups wait for the
        // next pass, which finds them again.
        for (Chip* p : s.chips)
            if (!p->IsMatcheble()) return;

        CrushGroup(s, jamType);
        s.chips[s.count / 2]->SetScore(std::ldexp(1.f, s.count - 3));

        // The special piece goes where the player (or the last fall) put a piece.
        std::stable_sort(s.chips.begin(), s.chips.end(),
                         [](const Chip* a, const Chip* b) { return a->movementID > b->movementID; });
        if (!s.b) BirthSpecial(s, combinations);
    }
}

}  // namespace Korvane
