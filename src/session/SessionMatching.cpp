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
        if (!p->IsBombable()) s.b = true;
        s.potential += TakesOnlyItself(p) ? p->GetPotencialAt(p->slot.get()) : p->GetPotencial();
        if (jamLevel && p->slot.get() && !Jam::GetType(p->slot.get()).empty()) ++onJam;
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
// the whole board: the colour of a matchable piece (universal or not), or none.
struct MatchGrid {
    static constexpr int kNone = -1;
    int width = 0;
    int height = 0;
    std::vector<int> colour;
    std::vector<Chip*> chip;

    // False when a cell lies outside the rectangle: then every cell is walked as before.
    bool Read() {
        const auto& level = LevelProfile::main;
        if (!level) return false;
        width = std::max(level->width, 0);
        height = std::max(level->height, 0);
        colour.assign(static_cast<size_t>(width) * height, kNone);
        chip.assign(static_cast<size_t>(width) * height, nullptr);
        for (auto& [c, slot] : Slot::all) {
            if (c.x < 0 || c.y < 0 || c.x >= width || c.y >= height) return false;
            Chip* p = slot->chip.get();
            if (p && p->IsMatcheble()) {
                colour[static_cast<size_t>(c.x) * height + c.y] = p->id;
                chip[static_cast<size_t>(c.x) * height + c.y] = p;
            }
        }
        return true;
    }
    // Pieces next to (x, y) in one direction that a group of `id` would take.
    int Run(int x, int y, int dx, int dy, int id) const {
        int n = 0;
        for (x += dx, y += dy; x >= 0 && y >= 0 && x < width && y < height; x += dx, y += dy) {
            const int c = colour[static_cast<size_t>(x) * height + y];
            if (c == kNone || (c != id && c != Chip::universalColorId)) break;
            ++n;
        }
        return n;
    }
    // Whether the walk from a start piece of colour `id` at (x, y) can find a group at all.
    bool MayGroup(int x, int y, int id) const {
        return Run(x, y, 1, 0, id) + Run(x, y, -1, 0, id) >= 2 ||
               Run(x, y, 0, 1, id) + Run(x, y, 0, -1, id) >= 2;
    }
};

}  // namespace

std::vector<Solution> SessionAssistant::FindSolutions() {
    std::vector<Solution> result;
    // Most cells start no group: the colour grid tells those apart without walking the board, and
    // only the others are analysed as before. Universal pieces try every colour the usual way.
    MatchGrid grid;
    const bool useGrid = grid.Read();
    for (auto& [coord, slot] : Slot::all) {
        std::optional<Solution> s;
        if (useGrid) {
            const int id = grid.colour[static_cast<size_t>(coord.x) * grid.height + coord.y];
            if (id == MatchGrid::kNone) continue;  // no matchable piece: MatchAnaliz finds nothing
            if (id != Chip::universalColorId) {
                if (!grid.MayGroup(coord.x, coord.y, id)) continue;
                // The walk of AnalizColor, on the grid.
                for (int d = 0; d < 4; ++d) {
                    walkScratch[d].clear();
                    const int2 step = Utils::SideOffset(Utils::straightSides[d]);
                    for (int x = coord.x + step.x, y = coord.y + step.y;
                         x >= 0 && y >= 0 && x < grid.width && y < grid.height; x += step.x, y += step.y) {
                        const size_t i = static_cast<size_t>(x) * grid.height + y;
                        const int c = grid.colour[i];
                        if (c == MatchGrid::kNone || (c != id && c != Chip::universalColorId)) break;
                        walkScratch[d].push_back(grid.chip[i]);
                    }
                }
                s = GroupOfWalk(grid.chip[static_cast<size_t>(coord.x) * grid.height + coord.y], coord);
                if (s) result.push_back(std::move(*s));
                continue;
            }
        }
        s = MatchAnaliz(slot);
        if (s) result.push_back(std::move(*s));
    }
    return result;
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
