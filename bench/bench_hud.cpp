// HUD and camera costs during play: a frame of the HUD scene alone, refreshing the cash counter after a change (what each bill
// collected costs the HUD), a frame of the camera trailing a walking player (a follow request and
// the tween step), a money sparkle request that the throttle drops, and the HUD's draw lists as the
// window's renderer collects them every frame. Reports heap allocations per iteration.
#include <benchmark/benchmark.h>

#include <optional>

#include "data/GameSettings.h"
#include "framework/GameConst.h"
#include "framework/MessageSystem.h"
#include "hospital_ui/CameraManager.h"
#include "hospital_ui/HudBuilder.h"
#include "hospital_ui/HudReadout.h"
#include "hospital_ui/ParticleManager.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/ui/UIRender.h"

#include "CountingNew.h"

namespace {

using namespace engine;

int g_Cash = 0;

HudObjects MakeHud() {
    Engine::ResetWorld();
    Log::SetConsole(false);
    MessageSystem::set_log(false);
    GameSettings settings;
    settings.levelExps = {100, 300, 600};
    GameSettings::SetInstanceForTests(settings);
    HudReadout::SetSource({[] { return std::optional<int>(g_Cash); }, [] { return std::optional<int>(0); }});
    static HudObjects hud;
    SceneManager::SetLoadFrames(1);
    SceneManager::RegisterScene("Scene_Game", [] {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->AddComponent<Camera>();
        hud = BuildHospitalHud(GameObject::Create("Scene_Game"), cam);
    });
    SceneManager::LoadScene("Scene_Game", LoadSceneMode::Additive);
    for (int i = 0; i < 3; ++i) Engine::Frame(1.0f / 60.0f, 1.0f / 60.0f);
    return hud;
}

// Amounts of the kind a growing hospital shows: thousands, changing by a bill of 5.
void BM_CashRefresh(benchmark::State& state) {
    MakeHud();
    g_Cash = 12000;
    const long long before = bench_support::Allocations();
    for (auto _ : state) {
        g_Cash += 5;
        MessageSystem::TriggerListener(GameConst::Message_Change_Cash(), nullptr);
    }
    state.counters["allocs/iter"] = static_cast<double>(bench_support::Allocations() - before) / state.iterations();
}
BENCHMARK(BM_CashRefresh);

void BM_CameraTrailingFrame(benchmark::State& state) {
    HudObjects hud = MakeHud();
    Transform* player = GameObject::Create("Player")->transform();
    const glm::vec3 distance(0, 10, -10), angle(45, 0, 0);
    hud.camera->Follow(player, distance, angle, 0.05f, false);
    const long long before = bench_support::Allocations();
    for (auto _ : state) {
        player->set_position(player->position() + glm::vec3(0.05f, 0, 0));
        hud.camera->Follow(player, distance, angle, 0.05f, true);
        Engine::Frame(1.0f / 60.0f, 1.0f / 60.0f);
    }
    state.counters["allocs/iter"] = static_cast<double>(bench_support::Allocations() - before) / state.iterations();
}
BENCHMARK(BM_CameraTrailingFrame);

// The same frame with the camera standing still: what the HUD scene costs by itself.
void BM_HudIdleFrame(benchmark::State& state) {
    MakeHud();
    const long long before = bench_support::Allocations();
    for (auto _ : state) Engine::Frame(1.0f / 60.0f, 1.0f / 60.0f);
    state.counters["allocs/iter"] = static_cast<double>(bench_support::Allocations() - before) / state.iterations();
}
BENCHMARK(BM_HudIdleFrame);

void BM_DroppedMoneySparkle(benchmark::State& state) {
    HudObjects hud = MakeHud();
    hud.particles->GetCash({0, 0, 0});  // accepted; every call below comes too soon
    const long long before = bench_support::Allocations();
    for (auto _ : state) hud.particles->GetCash({1, 0, 1});
    state.counters["allocs/iter"] = static_cast<double>(bench_support::Allocations() - before) / state.iterations();
}
BENCHMARK(BM_DroppedMoneySparkle);

// The renderer keeps its lists and their working storage from frame to frame; so does this.
void BM_HudDrawLists(benchmark::State& state) {
    MakeHud();
    std::vector<UICanvasDrawList> lists;
    UIDrawScratch scratch;
    CollectUIDrawLists(lists, scratch);
    size_t items = 0;
    for (const UICanvasDrawList& l : lists) items += l.items.size();
    const long long before = bench_support::Allocations();
    for (auto _ : state) {
        CollectUIDrawLists(lists, scratch);
        benchmark::DoNotOptimize(lists.data());
    }
    state.counters["allocs/iter"] = static_cast<double>(bench_support::Allocations() - before) / state.iterations();
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_HudDrawLists);

}  // namespace

BENCHMARK_MAIN();
