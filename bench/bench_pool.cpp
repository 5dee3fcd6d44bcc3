// Pool costs during play: handing out and taking back a bill from a warm pool, the same through
// the game's front (pool looked up by name among the game's pools), and a frame of a particle
// effect. Reports heap allocations per iteration: a warm pool should need none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "framework/Pool.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ObjectPool.h"
#include "platform/ParticleSystem.h"
#include "platform/Prefab.h"

#include "CountingNew.h"

namespace {

using namespace engine;

struct Bill : Behaviour {
    int value = 0;
};

// The game's four pools, each with a few templates; bills are in the second.
void MakePools() {
    Engine::ResetWorld();
    Log::SetConsole(false);
    const char* pools[] = {"Avatar", "Cash", "Game", "Particle"};
    for (const char* name : pools) {
        ObjectPool* p = ObjectPools::Create(name);
        for (int t = 0; t < 4; ++t) {
            const std::string id = std::string(name) + std::to_string(t);
            const Prefab* prefab = Prefabs::Register(id, [id](Transform* parent) {
                GameObject* go = GameObject::Create(id, parent);
                go->AddComponent<Bill>();
                GameObject::Create("mesh", go->transform());
                return go;
            });
            PoolTemplateSettings s;
            s.prefab = prefab;
            s.preloadAmount = 32;
            s.preloadLazy = false;
            p->AddTemplate(s);
        }
    }
}

void BM_KitSpawnAndReturn(benchmark::State& state) {
    MakePools();
    ObjectPool* cash = ObjectPools::Find("Cash");
    const Prefab* bill = Prefabs::Find("Cash2");
    GameObject* stack = GameObject::Create("stack");
    const long long before = bench_support::Allocations();
    for (auto _ : state) {
        GameObject* go = cash->Spawn(bill, glm::vec3(1, 0, 2), glm::quat(1, 0, 0, 0), stack->transform());
        benchmark::DoNotOptimize(go);
        cash->Despawn(go);
    }
    state.counters["allocs/iter"] = static_cast<double>(bench_support::Allocations() - before) / state.iterations();
}
BENCHMARK(BM_KitSpawnAndReturn);

void BM_FrontSpawnAndReturnById(benchmark::State& state) {
    MakePools();
    GameObject* stack = GameObject::Create("stack");
    const long long before = bench_support::Allocations();
    for (auto _ : state) {
        GameObject* go = Pool::Spawn("Cash2", "Cash", glm::vec3(1, 0, 2), glm::vec3(0, 90, 0), stack->transform());
        benchmark::DoNotOptimize(go);
        Pool::Remove(go);
    }
    state.counters["allocs/iter"] = static_cast<double>(bench_support::Allocations() - before) / state.iterations();
}
BENCHMARK(BM_FrontSpawnAndReturnById);

// A frame of the hospital's bills: a stack of 30 shown, then hidden again.
void BM_FrontStackOfThirty(benchmark::State& state) {
    MakePools();
    GameObject* stack = GameObject::Create("stack");
    std::vector<GameObject*> out;
    out.reserve(30);
    const long long before = bench_support::Allocations();
    for (auto _ : state) {
        for (int i = 0; i < 30; ++i) out.push_back(Pool::Spawn("Cash2", "Cash", stack->transform()));
        for (GameObject* g : out) Pool::Remove(g);
        out.clear();
    }
    state.counters["allocs/iter"] = static_cast<double>(bench_support::Allocations() - before) / state.iterations();
}
BENCHMARK(BM_FrontStackOfThirty);

void BM_ParticleFrame(benchmark::State& state) {
    Engine::ResetWorld();
    GameObject* go = GameObject::Create("fx");
    ParticleSystem* ps = go->AddComponent<ParticleSystem>();
    ps->loop = true;
    ps->emissionRate = 200;
    ps->maxParticles = 200;
    ps->startLifetime = 1;
    ps->Play();
    for (int i = 0; i < 120; ++i) ps->Simulate(1.0f / 60.0f);  // full
    const long long before = bench_support::Allocations();
    for (auto _ : state) ps->Simulate(1.0f / 60.0f);
    state.counters["particles"] = ps->particleCount();
    state.counters["allocs/iter"] = static_cast<double>(bench_support::Allocations() - before) / state.iterations();
}
BENCHMARK(BM_ParticleFrame);

}  // namespace

BENCHMARK_MAIN();
