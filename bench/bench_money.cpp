// A full money stack collected: its bills laid out from the pool, sent flying, turning and homing
// to the player on the physics step, and back in the pool. The cost of a headless engine frame
// while a full stack's bills fly, and of a whole collection, with their heap allocations once the
// pool is warm.
#include <benchmark/benchmark.h>

#include <vector>

#include "CountingNew.h"
#include "avatars/Avatar.h"
#include "data/GameSettings.h"
#include "hospital/ModelCore.h"
#include "hospital/ModelMoney.h"
#include "hospital/ModelMoneyStack.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Prefab.h"
#include "platform/Transform.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Scene {
    ModelMoneyStack* stack = nullptr;
    Avatar* player = nullptr;
};

// A stack of 5 layers (60 bills) beside a player 4 m away, all in sight.
Scene Start() {
    engine::Log::SetConsole(false);
    engine::Engine::ResetWorld();
    engine::Prefabs::Clear();
    GameSettings s;
    s.playerSightDistance = 50;
    s.moneyStackMaxLayerNum = 5;
    s.moneyStackPerCashNum = 10;
    GameSettings::SetInstanceForTests(s);
    ModelMoney::RegisterTemplate({}, 60);
    ModelCore::set_sightAnchor(nullptr);
    Scene scene;
    scene.player = engine::GameObject::Create("Player")->AddComponent<Avatar>();
    scene.player->avatarType = AvatarType::player;
    scene.player->transform()->set_position({0, 0, -4});
    scene.stack = engine::GameObject::Create("MoneyStack")->AddComponent<ModelMoneyStack>();
    for (int i = 0; i < 5; ++i) engine::Engine::Frame(kDt, kDt);  // start hooks, the pool's preload
    scene.player->Init();
    scene.stack->Init(0);
    return scene;
}

bool Flying(const std::vector<ModelMoney*>& bills) {
    for (const ModelMoney* b : bills)
        if (b->isFlying()) return true;
    return false;
}

// Lays out a full stack and sends it to the player; answers the bills in flight.
std::vector<ModelMoney*> Collect(Scene& scene) {
    scene.stack->ChangeCash(100000);
    scene.stack->DoUpdate(kDt);  // in sight: the bills are laid out
    std::vector<ModelMoney*> bills = scene.stack->bills();
    scene.stack->EnterByAvatar(scene.player);
    return bills;
}

void BM_FrameWhileAFullStackFlies(benchmark::State& state) {
    Scene scene = Start();
    // One collection to warm the pool.
    auto bills = Collect(scene);
    while (Flying(bills)) engine::Engine::Frame(kDt, kDt);
    bills = Collect(scene);
    long long allocations = 0, frames = 0;
    for (auto _ : state) {
        if (!Flying(bills)) {
            state.PauseTiming();
            bills = Collect(scene);
            state.ResumeTiming();
        }
        const long long before = bench_support::Allocations();
        engine::Engine::Frame(kDt, kDt);
        allocations += bench_support::Allocations() - before;
        ++frames;
    }
    state.counters["bills"] = static_cast<double>(bills.size());
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
    engine::Engine::ResetWorld();
}
BENCHMARK(BM_FrameWhileAFullStackFlies)->Unit(benchmark::kMicrosecond);

void BM_WholeCollection(benchmark::State& state) {
    Scene scene = Start();
    auto warm = Collect(scene);
    while (Flying(warm)) engine::Engine::Frame(kDt, kDt);
    long long allocations = 0, frames = 0;
    for (auto _ : state) {
        const long long before = bench_support::Allocations();
        auto bills = Collect(scene);
        while (Flying(bills)) {
            engine::Engine::Frame(kDt, kDt);
            ++frames;
        }
        allocations += bench_support::Allocations() - before;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frames"] = static_cast<double>(frames) / n;
    state.counters["allocs"] = static_cast<double>(allocations) / n;
    engine::Engine::ResetWorld();
}
BENCHMARK(BM_WholeCollection)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
