// Navigation costs at hospital size: building the mesh at scene load, one path search, and a frame
// of a thousand walkers crossing the hospital between random points.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/NavMesh.h"
#include "platform/PathMover.h"

// Counts heap allocations so the walker frame can show it allocates nothing once warmed up.
#include "CountingNew.h"

namespace {

using engine::NavMesh;
using engine::NavMeshInput;
using engine::PathMover;
using glm::vec3;

// 40 x 30 m: two rows of five 8 x 12 m rooms either side of a 6 m corridor. Every room has a
// 1.6 m door onto the corridor and three pieces of furniture, some of them turned.
NavMeshInput Hospital(float cellSize) {
    NavMeshInput in;
    in.cellSize = cellSize;
    in.floors = {{0, 0, 40, 30}};
    const float t = 0.1f;  // half a wall's thickness
    for (int row = 0; row < 2; ++row) {
        const float z0 = row == 0 ? 0.0f : 18.0f;
        const float z1 = z0 + 12.0f;
        const float doorZ = row == 0 ? 12.0f : 18.0f;
        for (int col = 0; col < 5; ++col) {
            const float x0 = col * 8.0f;
            if (col > 0) in.obstacles.push_back({x0, (z0 + z1) / 2, t, 6.0f, 0});
            // Corridor wall with the door in the middle: two pieces of 3.2 m.
            in.obstacles.push_back({x0 + 1.6f, doorZ, 1.6f, t, 0});
            in.obstacles.push_back({x0 + 6.4f, doorZ, 1.6f, t, 0});
            const float mid = (z0 + z1) / 2;
            in.obstacles.push_back({x0 + 2.0f, mid - 2.5f, 0.5f, 1.0f, 0});      // bed
            in.obstacles.push_back({x0 + 5.5f, mid + 2.0f, 0.6f, 0.4f, 30.0f});  // desk, turned
            in.obstacles.push_back({x0 + 6.5f, mid - 3.0f, 0.3f, 0.3f, 45.0f});  // cabinet
        }
    }
    return in;
}

std::vector<vec3> RandomPoints(const NavMesh& mesh, int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> x(0.5f, 39.5f);
    std::uniform_real_distribution<float> z(0.5f, 29.5f);
    std::vector<vec3> points;
    while (int(points.size()) < count) {
        vec3 p;
        if (mesh.NearestPoint({x(rng), 0, z(rng)}, p)) points.push_back(p);
    }
    return points;
}

NavMesh BuiltHospital() {
    NavMesh mesh;
    std::string error;
    if (!mesh.Build(Hospital(0.1f), &error)) engine::Log::Error(error);
    return mesh;
}

void BM_BuildHospital(benchmark::State& state) {
    const float cellSize = float(state.range(0)) / 100.0f;
    const NavMeshInput input = Hospital(cellSize);
    NavMesh mesh;
    std::string error;
    for (auto _ : state) {
        if (!mesh.Build(input, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["polygons"] = mesh.polygonCount();
    state.counters["obstacles"] = double(input.obstacles.size());
}
BENCHMARK(BM_BuildHospital)->Arg(10)->Arg(15)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_FindPath(benchmark::State& state) {
    const NavMesh mesh = BuiltHospital();
    const std::vector<vec3> points = RandomPoints(mesh, 512, 7);
    std::vector<vec3> corners;
    corners.reserve(64);
    std::size_t i = 0;
    long long cornerTotal = 0;
    for (auto _ : state) {
        const vec3& a = points[i % points.size()];
        const vec3& b = points[(i * 7 + 3) % points.size()];
        benchmark::DoNotOptimize(mesh.FindPath(a, b, corners));
        cornerTotal += static_cast<long long>(corners.size());
        ++i;
    }
    state.counters["corners"] = benchmark::Counter(double(cornerTotal), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FindPath)->Unit(benchmark::kMicrosecond);

// One iteration is one 60 fps frame of 1,000 walkers; a walker that arrives is sent to the next
// random point and searches its new path on its next step.
void BM_Step1000Walkers(benchmark::State& state) {
    constexpr int kWalkers = 1000;
    const NavMesh mesh = BuiltHospital();
    const std::vector<vec3> points = RandomPoints(mesh, 4096, 11);
    std::vector<PathMover> movers(kWalkers);
    std::vector<vec3> positions(kWalkers);
    std::size_t next = 0;
    for (int i = 0; i < kWalkers; ++i) {
        positions[i] = points[next++ % points.size()];
        movers[i].set_speed(1.5f);
        movers[i].set_stoppingDistance(0.1f);
        movers[i].set_destination(points[next++ % points.size()]);
    }
    auto frame = [&] {
        for (int i = 0; i < kWalkers; ++i) {
            if (movers[i].Step(mesh, positions[i], 1.0f / 60.0f))
                movers[i].set_destination(points[next++ % points.size()]);
        }
    };
    for (int f = 0; f < 3600; ++f) frame();  // a minute of play: every walker has searched a few times

    long long searchesBefore = 0;
    for (const auto& m : movers) searchesBefore += m.pathSearches();
    const long long allocationsBefore = bench_support::Allocations();
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }
    long long searches = -searchesBefore;
    for (const auto& m : movers) searches += m.pathSearches();
    state.counters["searches_per_frame"] = benchmark::Counter(double(searches), benchmark::Counter::kAvgIterations);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(bench_support::Allocations() - allocationsBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Step1000Walkers)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsole(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
