// Characters at hospital scale: one hospital frame of the avatar manager with 50 and with 1,000
// customers crossing the real floor plan by the path finder (search, walking, turning, the sight
// test with figures given back and taken again), and the heap allocations such a frame makes once
// every character has walked a few errands.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "avatars/AvatarManager.h"
#include "avatars/AvatarTemplates.h"
#include "avatars/NPC.h"
#include "avatars/NavAgent.h"
#include "data/GameSettings.h"
#include "hospital/HospitalLayout.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/NavMesh.h"
#include "platform/Prefab.h"
#include "platform/Scene.h"

#include "CountingNew.h"

namespace {

using glm::vec3;

struct Crowd {
    engine::NavMesh mesh;
    std::vector<vec3> targets;
    std::vector<NPC*> npcs;
    engine::GameObject* player = nullptr;
    std::mt19937 rng{7};

    // Sends the character on to another random point each time it arrives.
    void Send(NPC* npc) {
        npc->onArrive().AddListener([this, npc] {
            npc->onArrive().RemoveAllListeners();
            Send(npc);
        });
        npc->MoveToByAI(targets[rng() % targets.size()]);
    }
};

bool Setup(Crowd& c, int count, std::string& error) {
    engine::Engine::ResetWorld();
    engine::Prefabs::Clear();
    engine::Log::SetConsole(false);
    AvatarManager::ResetForTests();
    if (!GameSettings::Load(&error) || !HospitalLayout::Load(&error)) return false;
    if (!c.mesh.Build(HospitalLayout::GetInstance()->navInput(), &error)) return false;
    NavAgent::set_navMesh(&c.mesh);
    AvatarTemplates::Register();

    // Walk targets spread over the floor, snapped onto the mesh.
    std::uniform_real_distribution<float> x(-20.0f, 20.0f), z(-2.0f, 26.0f);
    while (c.targets.size() < 64) {
        vec3 p;
        if (c.mesh.NearestPoint({x(c.rng), 0, z(c.rng)}, p)) c.targets.push_back(p);
    }
    // The player stands in the middle of the hospital: those far from it walk without a figure.
    c.player = engine::GameObject::Create("Player");
    c.player->transform()->set_position({-4, 0, 8});
    NPC::set_sightAnchor(c.player->transform());

    for (int i = 0; i < count; ++i) {
        auto* npc = dynamic_cast<NPC*>(AvatarManager::GetInstance()->CreateACustomer());
        if (!npc) {
            error = "no customer could be created";
            return false;
        }
        npc->transform()->set_position(c.targets[c.rng() % c.targets.size()]);
        c.npcs.push_back(npc);
        c.Send(npc);
    }
    return true;
}

void Teardown() {
    NPC::set_sightAnchor(nullptr);
    NavAgent::set_navMesh(nullptr);
    AvatarManager::ResetForTests();
    engine::Engine::ResetWorld();
    engine::Prefabs::Clear();
}

void BM_CrowdFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Crowd crowd;
    std::string error;
    if (!Setup(crowd, count, error)) {
        state.SkipWithError(error.c_str());
        Teardown();
        return;
    }
    AvatarManager& manager = *AvatarManager::GetInstance();
    const float dt = 1.0f / 60.0f;
    // Warm-up: every character walks several errands, so buffers have their size.
    for (int i = 0; i < 60 * 60; ++i) manager.Step(dt);

    std::uint32_t searchesBefore = 0;
    for (NPC* n : crowd.npcs) searchesBefore += n->ai()->pathSearches();
    const long long allocationsBefore = bench_support::Allocations();
    for (auto _ : state) manager.Step(dt);
    const long long allocations = bench_support::Allocations() - allocationsBefore;

    std::uint32_t searches = 0;
    int shown = 0;
    for (NPC* n : crowd.npcs) {
        searches += n->ai()->pathSearches();
        shown += n->shown() ? 1 : 0;
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
    state.counters["searches_per_frame"] =
        benchmark::Counter(double(searches - searchesBefore), benchmark::Counter::kAvgIterations);
    state.counters["shown"] = shown;
    Teardown();
}
BENCHMARK(BM_CrowdFrame)->Arg(50)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A frame in which nobody walks: the manager's own walk over its map and the sight tests.
void BM_StandingCrowdFrame(benchmark::State& state) {
    Crowd crowd;
    std::string error;
    if (!Setup(crowd, static_cast<int>(state.range(0)), error)) {
        state.SkipWithError(error.c_str());
        Teardown();
        return;
    }
    for (NPC* n : crowd.npcs) {
        n->onArrive().RemoveAllListeners();
        n->AIReachedDestination();
    }
    AvatarManager& manager = *AvatarManager::GetInstance();
    for (int i = 0; i < 10; ++i) manager.Step(1.0f / 60.0f);
    const long long allocationsBefore = bench_support::Allocations();
    for (auto _ : state) manager.Step(1.0f / 60.0f);
    state.counters["allocs_per_frame"] = benchmark::Counter(double(bench_support::Allocations() - allocationsBefore),
                                                            benchmark::Counter::kAvgIterations);
    Teardown();
}
BENCHMARK(BM_StandingCrowdFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
