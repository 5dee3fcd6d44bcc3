// The real executable: boot in a window (process start to the first Scene_Game frame, as its
// report's boot_ms says) and headless speed over a long run, plain and in the queue scenario.
// Each case runs the program several times and reports the median; the machine may be shared.
// The window case needs a display: xvfb-run -a -s "-screen 0 1280x720x24" bench_boot
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Run {
    bool ok = false;
    double wallSeconds = 0;
    double bootMs = 0;
    double gameSeconds = 0;
};

Run RunGame(const std::string& args) {
    const fs::path dir = fs::temp_directory_path() / ("wardwalk-bench-boot-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path report = dir / "report.json";
    const std::string cmd = std::string(WARDWALK_EXE) + " " + args + " --data-dir " + (dir / "data").string() +
                            " --report " + report.string() + " > " + (dir / "out.txt").string() + " 2>&1";
    const auto a = std::chrono::steady_clock::now();
    const int status = std::system(cmd.c_str());
    Run r;
    r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
    std::ifstream in(report);
    if (status == 0 && in) {
        const auto j = nlohmann::json::parse(in, nullptr, false);
        if (!j.is_discarded()) {
            r.bootMs = j.value("boot_ms", -1.0);
            r.gameSeconds = j.value("game_seconds", 0.0);
            r.ok = r.bootMs >= 0;
        }
    }
    fs::remove_all(dir);
    return r;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_WindowBoot(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    std::vector<double> boots;
    for (auto _ : state) {
        const Run r = RunGame("--frames 30");
        if (!r.ok) {
            state.SkipWithError("the game did not run");
            return;
        }
        boots.push_back(r.bootMs);
        state.SetIterationTime(r.bootMs / 1000.0);
    }
    state.counters["boot_ms_median"] = Median(boots);
    state.counters["boot_ms_best"] = *std::min_element(boots.begin(), boots.end());
}
BENCHMARK(BM_WindowBoot)->UseManualTime()->Iterations(11)->Unit(benchmark::kMillisecond);

// Speed against real time over the run after boot: game seconds per wall second.
void HeadlessRun(benchmark::State& state, const std::string& scenario) {
    std::vector<double> speeds, boots;
    for (auto _ : state) {
        const Run r = RunGame("--headless --seconds 6000 --seed 5" + scenario);
        if (!r.ok) {
            state.SkipWithError("the game did not run");
            return;
        }
        const double running = r.wallSeconds - r.bootMs / 1000.0;
        speeds.push_back(running > 0 ? r.gameSeconds / running : 0.0);
        boots.push_back(r.bootMs);
        state.SetIterationTime(r.wallSeconds);
    }
    state.counters["x_realtime_median"] = Median(speeds);
    state.counters["boot_ms_median"] = Median(boots);
}
void BM_HeadlessPlain(benchmark::State& state) { HeadlessRun(state, ""); }
void BM_HeadlessQueue(benchmark::State& state) { HeadlessRun(state, " --scenario queue"); }
BENCHMARK(BM_HeadlessPlain)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessQueue)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
