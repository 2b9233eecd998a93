// Cost of one World::Step of the whole game scene: on a settled 9 x 9 board (every piece at rest,
// nothing to refill) and on a 12 x 12 board refilling from empty through its generator row.
// Goals (release build): under 3 us per frame settled, under 10 us per frame refilling.
#include <benchmark/benchmark.h>

#include "GameScene.h"

#include <memory>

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

std::shared_ptr<LevelProfile> Board(int size, bool withPieces) {
    auto p = std::make_shared<LevelProfile>();
    p->level = 1;
    p->width = p->height = size;
    p->colorCount = 6;
    p->target = FieldTarget::Score;
    // Out of reach: cascades never win the level, so the board keeps playing.
    p->firstStarScore = 100000000;
    p->secondStarScore = 200000000;
    p->thirdStarScore = 300000000;
    p->limit = 1000;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            SlotSettings s({x, y});
            s.generator = y == size - 1;
            if (withPieces) s.chip = "SimpleChip";
            p->slots->push_back(s);
        }
    return p;
}

struct Scene {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    explicit Scene(const std::shared_ptr<LevelProfile>& level) {
        benchscene::StartLevel(*world, level, kDt);
    }
    // Steps until nothing has been busy for half a second; returns the frames stepped.
    int Settle() {
        int quiet = 0, frames = 0;
        while (quiet < 30 && frames < 100000) {
            world->Step(kDt);
            ++frames;
            quiet = Chip::busyList.empty() ? quiet + 1 : 0;
        }
        return frames;
    }
};

void BM_SettledBoard9x9(benchmark::State& state) {
    Scene s(Board(9, true));
    if (Slot::all.size() != 81) {
        state.SkipWithError("the level did not start");
        return;
    }
    s.Settle();
    for (auto _ : state) s.world->Step(kDt);
    if (!Chip::busyList.empty()) state.SkipWithError("the board did not stay settled");
    state.counters["cells"] = static_cast<double>(Slot::all.size());
}
BENCHMARK(BM_SettledBoard9x9);

void BM_RefillBoard12x12(benchmark::State& state) {
    Scene s(Board(12, false));
    if (Slot::all.size() != 144) {
        state.SkipWithError("the level did not start");
        return;
    }
    long frames = 0;
    for (auto _ : state) {
        // One refill from empty to settled per iteration; the time is per frame below.
        state.PauseTiming();
        for (const auto& [c, slot] : Slot::all)
            if (Chip* chip = slot->chip) {
                chip->ParentRemove();
                engine::DestroyImmediate(chip->gameObject);
            }
        state.ResumeTiming();
        frames += s.Settle();
    }
    state.counters["frames_per_refill"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["per_frame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RefillBoard12x12)->Unit(benchmark::kMillisecond);

}  // namespace
