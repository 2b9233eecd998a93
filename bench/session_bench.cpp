// The heaviest chain of special pieces on a 12 x 12 board: every other cell a special piece
// (area, line, cross, colour bombs, ladybirds, a few ultra colour bombs), set off by the player
// swapping two ultra colour bombs, with the generators refilling the board until it is quiet.
// Reported: frames until quiet, mean and worst CPU time of one frame (World::Step).
// Goal (release build): no frame over 0.25 ms.
#include <benchmark/benchmark.h>

#include "GameScene.h"

#include <algorithm>
#include <ctime>
#include <memory>

#include "board/Chip.h"
#include "board/FieldAssistant.h"
#include "board/Level.h"
#include "board/LevelProfile.h"
#include "board/Slot.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "scene/BuildGame.h"
#include "session/SessionAssistant.h"

namespace {

using namespace Korvane;

constexpr float kDt = 1.f / 60.f;

// CPU time of this thread: a frame's own cost, whatever else the machine runs.
double ThreadCpuUs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

std::shared_ptr<LevelProfile> Board12() {
    auto p = std::make_shared<LevelProfile>();
    p->level = 1;
    p->width = p->height = 12;
    p->colorCount = 6;
    p->target = FieldTarget::Score;
    // Out of reach: the chain never wins the level, so the board keeps playing.
    p->firstStarScore = 100000000;
    p->secondStarScore = 200000000;
    p->thirdStarScore = 300000000;
    p->limit = 1000;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            SlotSettings s({x, y});
            s.generator = y == 11;
            s.chip = "SimpleChip";
            p->slots->push_back(s);
        }
    return p;
}

struct Chain {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    long frames = 0;
    double worstUs = 0.0, totalUs = 0.0;
    long worstFrame = 0;

    Chain() {
        const auto level = Board12();
        benchscene::StartLevel(*world, level, kDt);
        Quiet(false);
        if (Slot::all.size() != 144 || !FieldAssistant::main) return;  // reported by the benchmark
        static const char* const kinds[] = {"SimpleBomb", "HLineBomb", "VLineBomb",
                                            "CrossBomb",  "ColorBomb", "Ladybird"};
        for (const auto& [c, s] : Slot::all)
            if ((c.x + c.y) % 2 == 1) FieldAssistant::main->AddPowerup(c, kinds[engine::Random::Range(0, 6)]);
        for (int2 c : {int2{2, 3}, int2{9, 8}, int2{3, 10}})
            FieldAssistant::main->AddPowerup(c, "UltraColorBomb");
        Chip* a = FieldAssistant::main->AddPowerup({6, 6}, "UltraColorBomb");
        Chip* b = FieldAssistant::main->AddPowerup({6, 5}, "UltraColorBomb");
        SessionAssistant::main->EventCounter();
        world->Step(kDt);
        SessionAssistant::main->SwapByPlayer(a, b, false, false);
    }

    // Steps until nothing has been busy for half a second, timing each frame when asked.
    void Quiet(bool timed) {
        int quiet = 0;
        for (int n = 0; quiet < 30 && n < 200000; ++n) {
            const double t0 = ThreadCpuUs();
            world->Step(kDt);
            const double us = ThreadCpuUs() - t0;
            if (timed) {
                ++frames;
                totalUs += us;
                if (us > worstUs) {
                    worstUs = us;
                    worstFrame = frames;
                }
            }
            quiet = Chip::busyList.empty() ? quiet + 1 : 0;
        }
    }
};

void BM_UltraChainOnSpecials12x12(benchmark::State& state) {
    long frames = 0;
    double worst = 0.0, total = 0.0;
    long worstAt = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Chain chain;
        state.ResumeTiming();
        if (Slot::all.size() != 144) {
            state.SkipWithError("the level did not start");
            break;
        }
        chain.Quiet(true);
        frames += chain.frames;
        total += chain.totalUs;
        if (chain.worstUs > worst) {
            worst = chain.worstUs;
            worstAt = chain.worstFrame;
        }
        state.PauseTiming();
        chain.world.reset();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["frames_until_quiet"] = static_cast<double>(frames) / runs;
    state.counters["mean_frame_us"] = frames ? total / static_cast<double>(frames) : 0.0;
    state.counters["worst_frame_us"] = worst;
    state.counters["worst_frame_at"] = static_cast<double>(worstAt);
}
BENCHMARK(BM_UltraChainOnSpecials12x12)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
