// Tween costs: stepping many running tweens (the hospital's bars, bills and buckets all at once), the
// easing curves, and starting and finishing tweens from the pool. The allocation counter checks
// that a step of running tweens does not touch the heap.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "platform/Ease.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Tween.h"

namespace {
long g_Allocations = 0;
}

// Counting allocations: every operator new form ends here, every delete in free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    ++g_Allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

using namespace engine;

namespace {

std::vector<Transform*> MakeTransforms(int n) {
    Engine::ResetWorld();
    Log::SetConsole(false);
    std::vector<Transform*> out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out.push_back(GameObject::Create("t")->transform());
    return out;
}

void BM_StepRunningTweens(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<Transform*> ts = MakeTransforms(n);
    int steps = 0;
    for (int i = 0; i < n; ++i) {
        Tweens::Move(ts[i], {1, 2, 3}, 1e6f).SetEase(Ease::outBack).SetUpdate(UpdateType::manual).OnUpdate([&] {
            ++steps;
        });
    }
    Tweens::ManualUpdate(0.016f, 0.016f);  // starts them: start values taken
    const long before = g_Allocations;
    long frames = 0;
    for (auto _ : state) {
        Tweens::ManualUpdate(0.016f, 0.016f);
        ++frames;
    }
    state.counters["allocs_per_step"] = static_cast<double>(g_Allocations - before) / static_cast<double>(frames);
    state.counters["tweens"] = n;
    state.SetItemsProcessed(state.iterations() * n);
    Tweens::KillAll();
    benchmark::DoNotOptimize(steps);
}
BENCHMARK(BM_StepRunningTweens)->Arg(100)->Arg(1000)->Arg(10000);

void BM_StepPathTweens(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<Transform*> ts = MakeTransforms(n);
    const glm::vec3 pts[3] = {{0, 0, 0}, {2, 1.5f, 1}, {4, 0, 2}};
    for (int i = 0; i < n; ++i) Tweens::Path(ts[i], pts, 1e6f, 10).SetUpdate(UpdateType::manual);
    const long before = g_Allocations;
    long frames = 0;
    for (auto _ : state) {
        Tweens::ManualUpdate(0.016f, 0.016f);
        ++frames;
    }
    state.counters["allocs_per_step"] = static_cast<double>(g_Allocations - before) / static_cast<double>(frames);
    state.SetItemsProcessed(state.iterations() * n);
    Tweens::KillAll();
}
BENCHMARK(BM_StepPathTweens)->Arg(1000);

// A bill's life: a path tween and a delayed scale tween, run to the end, records back in the pool.
void BM_StartAndFinishFromThePool(benchmark::State& state) {
    std::vector<Transform*> ts = MakeTransforms(1);
    const glm::vec3 pts[3] = {{0, 0, 0}, {2, 1.5f, 1}, {4, 0, 2}};
    int done = 0;
    long tweens = 0;
    long before = -1;
    for (auto _ : state) {
        Tweens::Path(ts[0], pts, 0.4f).SetUpdate(UpdateType::manual).OnComplete([&done] { ++done; });
        Tweens::Scale(ts[0], 0.0f, 0.2f).SetDelay(0.2f).SetUpdate(UpdateType::manual);
        for (int f = 0; f < 25; ++f) Tweens::ManualUpdate(1.0f / 60.0f, 1.0f / 60.0f);
        tweens += 2;
        if (before < 0) before = g_Allocations, tweens = 0;  // the first round warms the pool
    }
    state.counters["allocs_per_tween"] = tweens ? static_cast<double>(g_Allocations - before) / tweens : 0.0;
    benchmark::DoNotOptimize(done);
}
BENCHMARK(BM_StartAndFinishFromThePool);

void BM_Ease(benchmark::State& state) {
    const Ease ease = static_cast<Ease>(state.range(0));
    float t = 0, sum = 0;
    for (auto _ : state) {
        sum += EaseValue(ease, t);
        t += 0.001f;
        if (t > 1) t = 0;
    }
    benchmark::DoNotOptimize(sum);
    state.SetLabel(EaseName(ease));
}
BENCHMARK(BM_Ease)->DenseRange(0, static_cast<int>(Ease::inOutBounce));

}  // namespace

BENCHMARK_MAIN();
