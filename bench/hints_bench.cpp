// The move search (FindHints) and the match finding (FindSolutions) on a settled 12 x 12 board of
// simple pieces, each beside a plain reference written here: a 2-D array of colours, lines
// scanned locally around each cell or swap. Before timing, each pair is checked to find the same
// moves (and the same groups) on the same board.
// Goals (release build, same run): FindHints within 2 x its reference, match finding within 3 x.
#include <benchmark/benchmark.h>

#include "GameScene.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "board/Chip.h"
#include "board/Level.h"
#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "scene/BuildGame.h"
#include "session/SessionAssistant.h"

namespace {

using namespace Korvane;

constexpr float kDt = 1.f / 60.f;
constexpr int kSize = 12;

std::shared_ptr<LevelProfile> Board() {
    auto p = std::make_shared<LevelProfile>();
    p->level = 1;
    p->width = p->height = kSize;
    p->colorCount = 6;
    p->target = FieldTarget::Score;
    p->firstStarScore = 100000000;
    p->secondStarScore = 200000000;
    p->thirdStarScore = 300000000;
    p->limit = 1000;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            SlotSettings s({x, y});
            s.generator = y == kSize - 1;
            s.chip = "SimpleChip";
            p->slots->push_back(s);
        }
    return p;
}

// One game scene for the whole program: building it is the expensive part.
struct Scene {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    Scene() {
        const auto level = Board();
        benchscene::StartLevel(*world, level, kDt);
        for (int quiet = 0, n = 0; quiet < 30 && n < 100000; ++n) {
            world->Step(kDt);
            quiet = Chip::busyList.empty() ? quiet + 1 : 0;
        }
    }
    static Scene& Get() {
        static Scene s;
        return s;
    }
};

// The reference's whole view of the board: colours, -1 where no piece.
using Colours = std::array<std::array<int, kSize>, kSize>;

Colours Snapshot() {
    Colours c{};
    for (auto& col : c) col.fill(-1);
    for (const auto& [coord, slot] : Slot::all)
        if (Chip* p = slot->chip.get()) c[coord.x][coord.y] = p->id;
    return c;
}

int Run(const Colours& c, int x, int y, int dx, int dy) {
    const int colour = c[x][y];
    int n = 0;
    for (x += dx, y += dy; x >= 0 && y >= 0 && x < kSize && y < kSize && c[x][y] == colour; x += dx, y += dy)
        ++n;
    return n;
}

bool Line(const Colours& c, int x, int y) {
    if (c[x][y] < 0) return false;
    return Run(c, x, y, 1, 0) + Run(c, x, y, -1, 0) >= 2 || Run(c, x, y, 0, 1) + Run(c, x, y, 0, -1) >= 2;
}

using Pair = std::pair<int2, int2>;

// Every swap with the right or upper neighbour that makes a line at either cell.
void ReferenceHints(Colours& c, std::vector<Pair>& out) {
    out.clear();
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y)
            for (const int2 d : {int2{1, 0}, int2{0, 1}}) {
                const int nx = x + d.x, ny = y + d.y;
                if (nx >= kSize || ny >= kSize || c[x][y] < 0 || c[nx][ny] < 0 || c[x][y] == c[nx][ny]) continue;
                std::swap(c[x][y], c[nx][ny]);
                if (Line(c, x, y) || Line(c, nx, ny)) out.push_back({{x, y}, {nx, ny}});
                std::swap(c[x][y], c[nx][ny]);
            }
}

// Every cell that stands in a line of three or more of its colour.
void ReferenceMatches(const Colours& c, std::vector<int2>& out) {
    out.clear();
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y)
            if (Line(c, x, y)) out.push_back({x, y});
}

bool Less(const int2& a, const int2& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; }

bool SameHints(std::vector<Pair> ref) {
    std::vector<Pair> ours;
    for (const Move& m : SessionAssistant::main->FindHints()) ours.push_back({m.from, m.to});
    auto less = [](const Pair& a, const Pair& b) {
        return a.first != b.first ? Less(a.first, b.first) : Less(a.second, b.second);
    };
    std::sort(ours.begin(), ours.end(), less);
    std::sort(ref.begin(), ref.end(), less);
    return !ref.empty() && ours == ref;
}

bool SameMatches(std::vector<int2> ref) {
    std::vector<int2> ours;
    for (const Solution& s : SessionAssistant::main->FindSolutions()) ours.push_back({s.x, s.y});
    std::sort(ours.begin(), ours.end(), Less);
    std::sort(ref.begin(), ref.end(), Less);
    return ours == ref;
}

void BM_FindHints12x12(benchmark::State& state) {
    Scene::Get();
    for (auto _ : state) benchmark::DoNotOptimize(SessionAssistant::main->FindHints());
    state.counters["moves"] = static_cast<double>(SessionAssistant::main->FindHints().size());
}
BENCHMARK(BM_FindHints12x12);

void BM_FindHintsReference12x12(benchmark::State& state) {
    Scene::Get();
    Colours c = Snapshot();
    std::vector<Pair> moves;
    ReferenceHints(c, moves);
    if (!SameHints(moves)) {
        state.SkipWithError("the reference finds other moves");
        return;
    }
    for (auto _ : state) {
        ReferenceHints(c, moves);
        benchmark::DoNotOptimize(moves.data());
    }
    state.counters["moves"] = static_cast<double>(moves.size());
}
BENCHMARK(BM_FindHintsReference12x12);

// A few lines laid on the settled board (colours only, nothing moves), so there is something to find.
struct WithLines {
    std::vector<std::pair<Chip*, int>> changed;
    WithLines() {
        Scene::Get();
        const int2 cells[] = {{1, 1}, {2, 1}, {3, 1}, {7, 4}, {7, 5}, {7, 6}, {7, 7}, {10, 9}, {10, 10}, {10, 11}};
        for (const int2 c : cells)
            if (Slot* s = Slot::GetSlot(c); s && s->chip.get()) {
                changed.push_back({s->chip.get(), s->chip.get()->id});
                s->chip.get()->id = c.x == 1 || c.x == 2 || c.x == 3 ? 0 : c.x == 7 ? 1 : 2;
            }
    }
    ~WithLines() {
        for (auto& [chip, id] : changed) chip->id = id;
    }
};

void BM_MatchFinding12x12(benchmark::State& state) {
    WithLines lines;
    for (auto _ : state) benchmark::DoNotOptimize(SessionAssistant::main->FindSolutions());
    state.counters["groups"] = static_cast<double>(SessionAssistant::main->FindSolutions().size());
}
BENCHMARK(BM_MatchFinding12x12);

void BM_MatchFindingReference12x12(benchmark::State& state) {
    WithLines lines;
    const Colours c = Snapshot();
    std::vector<int2> cells;
    ReferenceMatches(c, cells);
    if (cells.empty() || !SameMatches(cells)) {
        state.SkipWithError("the reference finds other groups");
        return;
    }
    for (auto _ : state) {
        ReferenceMatches(c, cells);
        benchmark::DoNotOptimize(cells.data());
    }
    state.counters["groups"] = static_cast<double>(cells.size());
}
BENCHMARK(BM_MatchFindingReference12x12);

}  // namespace
