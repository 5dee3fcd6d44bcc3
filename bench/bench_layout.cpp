// The hospital floor plan at scene load: reading the authored file, building its navigation mesh
// (the budget is 200 ms), building the whole hospital into a scene, and one path search across it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "hospital/HospitalLayout.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/NavMesh.h"
#include "platform/Resources.h"
#include "platform/Scene.h"

namespace {

std::string Text() { return engine::Resources::LoadText(HospitalLayout::kResource).value_or(""); }

HospitalLayout Layout() {
    std::string error;
    auto layout = HospitalLayout::Parse(Text(), HospitalLayout::kResource, &error);
    if (!layout) engine::Log::Error(error);
    return layout.value_or(HospitalLayout{});
}

void BM_LayoutParse(benchmark::State& state) {
    engine::Log::SetConsole(false);
    const std::string text = Text();
    for (auto _ : state) {
        std::string error;
        auto layout = HospitalLayout::Parse(text, HospitalLayout::kResource, &error);
        benchmark::DoNotOptimize(layout);
    }
}
BENCHMARK(BM_LayoutParse)->Unit(benchmark::kMicrosecond);

void BM_LayoutNavMeshBuild(benchmark::State& state) {
    engine::Log::SetConsole(false);
    const engine::NavMeshInput input = Layout().navInput();
    int polygons = 0;
    for (auto _ : state) {
        engine::NavMesh mesh;
        std::string error;
        if (!mesh.Build(input, &error)) state.SkipWithError(error.c_str());
        polygons = mesh.polygonCount();
    }
    state.counters["polygons"] = polygons;
    state.counters["obstacles"] = double(input.obstacles.size());
}
BENCHMARK(BM_LayoutNavMeshBuild)->Unit(benchmark::kMillisecond);

// Objects, meshes, points, solids and the nav mesh, as the scene builder makes them.
void BM_LayoutBuildScene(benchmark::State& state) {
    engine::Log::SetConsole(false);
    const HospitalLayout layout = Layout();
    engine::SceneManager::RegisterScene("Bench", [] {});
    for (auto _ : state) {
        state.PauseTiming();
        engine::Engine::ResetWorld();
        engine::SceneManager::LoadScene("Bench");
        state.ResumeTiming();
        benchmark::DoNotOptimize(layout.Build());
    }
    engine::Engine::ResetWorld();
}
BENCHMARK(BM_LayoutBuildScene)->Unit(benchmark::kMillisecond);

// From the entrance to the tail of the farthest room's queue.
void BM_LayoutPathAcross(benchmark::State& state) {
    engine::Log::SetConsole(false);
    const HospitalLayout layout = Layout();
    engine::NavMesh mesh;
    std::string error;
    mesh.Build(layout.navInput(), &error);
    const glm::vec3 from = layout.wayPoint(HospitalLayout::kCustomerSpawn)->position;
    const glm::vec3 to = layout.room(RoomType::surgicalRoom2)->queue.back();
    std::vector<glm::vec3> corners;
    for (auto _ : state) benchmark::DoNotOptimize(mesh.FindPath(from, to, corners));
    state.counters["corners"] = double(corners.size());
}
BENCHMARK(BM_LayoutPathAcross)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
