// Cost of one World::Step: per Update call of 1,000 enabled components, per resume of 1,000
// routines of each wait kind (each due every frame), and per check of 1,000 routines whose wait
// is not over. Goals (release build): under 20 ns per Update, under 30 ns per resume.
// Costs that must not grow with the scene (each at two sizes, the larger 16 times the smaller):
// destroying one component of an object among many waiting to start, tearing a world down (per
// object), and reading a rectangle's anchored position (per read) under a changing screen.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Canvas.h"
#include "engine/RectTransform.h"
#include "engine/Routine.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace {

using namespace engine;

constexpr int kCount = 1000;
constexpr float kDt = 1.f / 60.f;

class Ticker : public Component {
  public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

class Owner : public Component {};

void PerItem(benchmark::State& state, const char* name) {
    state.counters[name] = benchmark::Counter(static_cast<double>(state.iterations()) * kCount,
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void PerItemOf(benchmark::State& state, const char* name, int n) {
    state.counters[name] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_StepUpdates(benchmark::State& state) {
    World w;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < kCount; ++i) tickers.push_back(w.CreateGameObject("t")->AddComponent<Ticker>());
    w.Step(kDt);  // Start
    for (auto _ : state) w.Step(kDt);
    benchmark::DoNotOptimize(tickers[0]->ticks);
    if (tickers[kCount - 1]->ticks < static_cast<int>(state.iterations()))
        state.SkipWithError("updates missed");
    PerItem(state, "per_update");
}
BENCHMARK(BM_StepUpdates);

void BM_StepEmpty(benchmark::State& state) {
    World w;
    w.Step(kDt);
    for (auto _ : state) w.Step(kDt);
}
BENCHMARK(BM_StepEmpty);

enum Kind { kNextFrame, kSeconds, kRealSeconds, kUntil, kWhile };

// Due every frame: each step resumes each routine once.
Routine Due(Kind kind, long* resumes) {
    for (;;) {
        ++*resumes;
        switch (kind) {
            case kNextFrame:
                co_await NextFrame();
                break;
            case kSeconds:
                co_await Seconds(0.0);
                break;
            case kRealSeconds:
                co_await RealSeconds(0.0);
                break;
            case kUntil:
                co_await Until([] { return true; });
                break;
            case kWhile:
                co_await While([] { return false; });
                break;
        }
    }
}

// Never due within the run: each step only checks it.
Routine Pending(Kind kind) {
    static bool never = false;
    switch (kind) {
        case kNextFrame:
        case kSeconds:
            co_await Seconds(1e12);
            break;
        case kRealSeconds:
            co_await RealSeconds(1e12);
            break;
        case kUntil:
            co_await Until([] { return never; });
            break;
        case kWhile:
            co_await While([] { return !never; });
            break;
    }
}

void BM_StepResumes(benchmark::State& state, Kind kind) {
    World w;
    Owner* owner = w.CreateGameObject("owner")->AddComponent<Owner>();
    long resumes = 0;
    for (int i = 0; i < kCount; ++i) owner->StartCoroutine(Due(kind, &resumes));
    w.Step(kDt);
    const long before = resumes;
    for (auto _ : state) w.Step(kDt);
    if (resumes - before != static_cast<long>(state.iterations()) * kCount)
        state.SkipWithError("resumes missed");
    PerItem(state, "per_resume");
}
BENCHMARK_CAPTURE(BM_StepResumes, NextFrame, kNextFrame);
BENCHMARK_CAPTURE(BM_StepResumes, Seconds, kSeconds);
BENCHMARK_CAPTURE(BM_StepResumes, RealSeconds, kRealSeconds);
BENCHMARK_CAPTURE(BM_StepResumes, Until, kUntil);
BENCHMARK_CAPTURE(BM_StepResumes, While, kWhile);

void BM_StepPendingChecks(benchmark::State& state, Kind kind) {
    World w;
    Owner* owner = w.CreateGameObject("owner")->AddComponent<Owner>();
    for (int i = 0; i < kCount; ++i) owner->StartCoroutine(Pending(kind));
    w.Step(kDt);
    for (auto _ : state) w.Step(kDt);
    if (owner->RunningRoutines() != kCount) state.SkipWithError("a pending routine ended");
    PerItem(state, "per_check");
}
BENCHMARK_CAPTURE(BM_StepPendingChecks, Seconds, kSeconds);
BENCHMARK_CAPTURE(BM_StepPendingChecks, RealSeconds, kRealSeconds);
BENCHMARK_CAPTURE(BM_StepPendingChecks, Until, kUntil);
BENCHMARK_CAPTURE(BM_StepPendingChecks, While, kWhile);

// An object with `n` components (on an inactive object, so none of them ever starts), and one
// more added and destroyed each iteration.
void BM_DestroyComponent(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World w;
    GameObject* holder = w.CreateGameObject("holder");
    holder->SetActive(false);
    for (int i = 0; i < n; ++i) holder->AddComponent<Owner>();
    w.Step(kDt);
    for (auto _ : state) w.DestroyImmediate(holder->AddComponent<Ticker>());
    if (static_cast<int>(holder->Components().size()) != n + 1) state.SkipWithError("components left over");
}
BENCHMARK(BM_DestroyComponent)->Arg(1000)->Arg(16000);

// A world of `n` objects, two levels deep (a root per 100 children), each with two components,
// none of them started; the time is per object.
void BM_TearDown(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<World>();
        Transform* root = nullptr;
        for (int i = 0; i < n; ++i) {
            if (i % 100 == 0) root = w->CreateGameObject("root")->transform;
            GameObject* go = w->CreateGameObject("o", root);
            go->AddComponent<Owner>();
            go->AddComponent<Ticker>();
        }
        state.ResumeTiming();
        w.reset();
    }
    PerItemOf(state, "per_object", n);
}
BENCHMARK(BM_TearDown)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);

// The deepest rectangle of a chain `n` long under a root canvas, read once per iteration while
// the layout is unchanged.
void BM_RectRead(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World w;
    Screen::SetResolution(1080, 1920);
    GameObject* root = w.CreateGameObject("canvas");
    root->AddComponent<Canvas>();
    Transform* parent = root->transform;
    RectTransform* leaf = nullptr;
    for (int i = 0; i < n; ++i) {
        GameObject* go = w.CreateGameObject("r", parent);
        leaf = RectTransform::Ensure(go);
        leaf->anchorMin = Vector2(0.f);
        leaf->anchorMax = Vector2(1.f);
        leaf->sizeDelta = Vector2(-2.f);
        parent = go->transform;
    }
    w.Step(kDt);
    float sum = 0.f;
    for (auto _ : state) sum += leaf->anchoredPosition().x;
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_RectRead)->Arg(4)->Arg(64);

}  // namespace
