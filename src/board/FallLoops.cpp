#include "board/FallLoops.h"

#include <algorithm>
#include <functional>
#include <set>
#include <tuple>
#include <unordered_map>

#include "board/Utils.h"

namespace Korvane {

namespace {

// The level's cells with the links the board builder gives them (walls cut the straight link
// across them, and a diagonal one where a cell has walls on both of its sides).
class CellGraph {
  public:
    explicit CellGraph(const LevelProfile& level) {
        for (const SlotSettings& s : *level.slots) {
            if (!s.position.IsItHit(0, 0, level.width - 1, level.height - 1)) continue;
            if (index.count(s.position)) continue;
            index.emplace(s.position, cells.size());
            cells.push_back(&s);
        }
        for (const int2& c : *level.wall_vertical) walls.insert(Key(c, Side::Left));
        for (const int2& c : *level.wall_horizontal) walls.insert(Key(c, Side::Bottom));
    }

    size_t Size() const { return cells.size(); }
    const SlotSettings& Cell(size_t i) const { return *cells[i]; }

    // The cell next to cell i in direction side, or -1.
    int Link(size_t i, Side side) const {
        if (static_cast<int>(side) < 1 || static_cast<int>(side) > 8) return -1;
        const int2 from = cells[i]->position;
        const int n = At(from + side);
        if (n < 0) return -1;
        const int2 to = cells[static_cast<size_t>(n)]->position;
        const int2 d = Utils::SideOffset(side);
        if (d.x == 0 || d.y == 0) return HasWall(from, side) ? -1 : n;
        const Side h = Utils::SideHorizontal(side), v = Utils::SideVertical(side);
        const bool cutHere = HasWall(from, h) && HasWall(from, v);
        const bool cutThere = HasWall(to, Utils::MirrorSide(h)) && HasWall(to, Utils::MirrorSide(v));
        return cutHere || cutThere ? -1 : n;
    }

    int At(int2 c) const {
        const auto it = index.find(c);
        return it == index.end() ? -1 : static_cast<int>(it->second);
    }

  private:
    // A wall is kept on the cell to its right or above it.
    static std::tuple<int, int, bool> Key(int2 c, Side side) { return {c.x, c.y, side == Side::Left}; }
    bool HasWall(int2 c, Side side) const {
        switch (side) {
            case Side::Left:
                return walls.count(Key(c, Side::Left)) != 0;
            case Side::Right:
                return walls.count(Key(c + Side::Right, Side::Left)) != 0;
            case Side::Bottom:
                return walls.count(Key(c, Side::Bottom)) != 0;
            case Side::Top:
                return walls.count(Key(c + Side::Top, Side::Bottom)) != 0;
            default:
                return false;
        }
    }

    std::vector<const SlotSettings*> cells;
    std::unordered_map<int2, size_t> index;
    std::set<std::tuple<int, int, bool>> walls;
};

// The cell a teleport on cell i sends pieces to, or -1.
int TeleportOf(const CellGraph& g, size_t i) {
    const SlotSettings& s = g.Cell(i);
    const int t = s.teleport == int2::Null ? -1 : g.At(s.teleport);
    return t == static_cast<int>(i) ? -1 : t;
}

// Cells a generator feeds by straight falls, as the refill follows them; diagonal slides go
// only into the others. Blocks standing at the start stop the walk, so that slides that open
// when they break are counted too.
std::vector<bool> FedByStraightFalls(const CellGraph& g) {
    const size_t n = g.Size();
    std::vector<bool> fed(n, false), teleportTarget(n, false);
    for (size_t i = 0; i < n; ++i)
        if (const int t = TeleportOf(g, i); t >= 0) teleportTarget[static_cast<size_t>(t)] = true;
    for (size_t start = 0; start < n; ++start) {
        if (!g.Cell(start).generator) continue;
        fed[start] = true;
        std::vector<bool> seen(n, false);
        for (int c = static_cast<int>(start); c >= 0 && !seen[static_cast<size_t>(c)];) {
            const size_t ci = static_cast<size_t>(c);
            seen[ci] = true;
            if (!g.Cell(ci).block_type.empty()) break;
            if (!teleportTarget[ci]) fed[ci] = true;
            if (const int t = TeleportOf(g, ci); t >= 0) {
                c = t;
                continue;
            }
            const Side d = g.Cell(ci).gravity;
            const int next = g.Link(ci, d);
            if (next < 0 || Utils::MirrorSide(g.Cell(static_cast<size_t>(next)).gravity) == d) break;
            c = next;
        }
    }
    return fed;
}

// Where a piece can go from each cell. Blocks are left out of the picture: most of them break.
std::vector<std::vector<size_t>> FallLinks(const CellGraph& g, const std::vector<bool>& fed) {
    const size_t n = g.Size();
    std::vector<std::vector<size_t>> out(n);
    auto add = [&](size_t from, int to) {
        if (to >= 0 && static_cast<size_t>(to) != from) out[from].push_back(static_cast<size_t>(to));
    };
    for (size_t i = 0; i < n; ++i) {
        const Side grav = g.Cell(i).gravity;
        add(i, TeleportOf(g, i));
        const int below = g.Link(i, grav);
        add(i, below);
        if (static_cast<int>(grav) < 1 || static_cast<int>(grav) > 8) continue;
        for (int dir : {1, -1}) {
            const int diag = g.Link(i, Utils::RotateSide(grav, dir));
            if (diag < 0 || fed[static_cast<size_t>(diag)]) continue;
            const Side sideDir = Utils::RotateSide(grav, 2 * dir);
            const int beside = g.Link(i, sideDir);
            const bool corner = (below >= 0 && g.Link(static_cast<size_t>(below), sideDir) >= 0) ||
                                (beside >= 0 && g.Link(static_cast<size_t>(beside), grav) >= 0);
            if (corner) add(i, diag);
        }
    }
    return out;
}

// Strongly connected groups (Tarjan): the cells of each group, in the order the groups close.
std::vector<std::vector<size_t>> StrongGroups(const std::vector<std::vector<size_t>>& out) {
    const size_t n = out.size();
    std::vector<int> order(n, -1), low(n, 0), group(n, -1);
    std::vector<size_t> stack;
    std::vector<bool> onStack(n, false);
    int counter = 0, groups = 0;
    std::function<void(size_t)> visit = [&](size_t v) {
        order[v] = low[v] = counter++;
        stack.push_back(v);
        onStack[v] = true;
        for (size_t w : out[v]) {
            if (order[w] < 0) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack[w]) {
                low[v] = std::min(low[v], order[w]);
            }
        }
        if (low[v] != order[v]) return;
        while (true) {
            const size_t w = stack.back();
            stack.pop_back();
            onStack[w] = false;
            group[w] = groups;
            if (w == v) break;
        }
        ++groups;
    };
    for (size_t v = 0; v < n; ++v)
        if (order[v] < 0) visit(v);
    std::vector<std::vector<size_t>> members(static_cast<size_t>(groups));
    for (size_t v = 0; v < n; ++v) members[static_cast<size_t>(group[v])].push_back(v);
    return members;
}

// The cells reachable along the links from the marked ones, those included.
std::vector<bool> Reach(const std::vector<bool>& from, const std::vector<std::vector<size_t>>& links) {
    std::vector<bool> seen = from;
    std::vector<size_t> todo;
    for (size_t v = 0; v < seen.size(); ++v)
        if (seen[v]) todo.push_back(v);
    while (!todo.empty()) {
        const size_t v = todo.back();
        todo.pop_back();
        for (size_t w : links[v])
            if (!seen[w]) {
                seen[w] = true;
                todo.push_back(w);
            }
    }
    return seen;
}

}  // namespace

std::vector<std::vector<int2>> FindEndlessFallLoops(const LevelProfile& level) {
    const CellGraph g(level);
    const size_t n = g.Size();
    const std::vector<std::vector<size_t>> out = FallLinks(g, FedByStraightFalls(g));

    // Cells pieces can come from: every cell a generator reaches, and every cell that reaches a
    // cell holding a piece at the start.
    std::vector<bool> generators(n), pieces(n);
    for (size_t v = 0; v < n; ++v) {
        generators[v] = g.Cell(v).generator;
        pieces[v] = !g.Cell(v).chip.empty();
    }
    const std::vector<bool> refilled = Reach(generators, out);
    const std::vector<bool> reached = Reach(pieces, out);

    std::vector<std::vector<int2>> loops;
    for (const auto& cells : StrongGroups(out)) {
        if (cells.size() < 2) continue;  // a group of two or more cells holds a loop
        // A loop a generator reaches gets every gap filled and rests full; one that no piece ever
        // reaches rests empty. Any other loop holds pieces and, after the first match there if not
        // from the start, a gap that nothing fills.
        const bool refills = std::any_of(cells.begin(), cells.end(), [&](size_t v) { return refilled[v]; });
        const bool holds = std::any_of(cells.begin(), cells.end(), [&](size_t v) { return reached[v]; });
        if (refills || !holds) continue;
        std::vector<int2> at;
        for (size_t v : cells) at.push_back(g.Cell(v).position);
        std::sort(at.begin(), at.end(), [](int2 a, int2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        loops.push_back(std::move(at));
    }
    std::sort(loops.begin(), loops.end(), [](const auto& a, const auto& b) {
        return a.front().x != b.front().x ? a.front().x < b.front().x : a.front().y < b.front().y;
    });
    return loops;
}

}  // namespace Korvane
