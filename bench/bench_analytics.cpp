// What one analytics event costs: a line formatted and appended with one write().
#include <benchmark/benchmark.h>

#include <filesystem>
#include <future>
#include <unistd.h>

#include "platform/AnalyticsLog.h"
#include "platform/Log.h"

namespace {

void BM_AnalyticsLogEvent(benchmark::State& state) {
    engine::Log::SetConsole(false);
    // The process id keeps two benchmark runs at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("wardwalk-bench-analytics-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        engine::AnalyticsLog log(dir);
        // Holds the timed loop back until the log has called back, so its start-up is not
        // measured. The inner scope then destroys the log before its folder is removed.
        std::promise<void> ready;
        log.CheckAndFixDependenciesAsync([&](engine::DependencyStatus) { ready.set_value(); });
        ready.get_future().wait();
        for (auto _ : state) log.LogEvent("ad_Interstitial_success");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AnalyticsLogEvent);

// Formatting alone, without the file; subtract it from BM_AnalyticsLogEvent to estimate the cost
// of the append.
void BM_AnalyticsFormatLine(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            engine::AnalyticsLog::FormatLine("2026-12-24T23:45:01.123Z", "00000000000000ab", "ad_rewarded_success"));
}
BENCHMARK(BM_AnalyticsFormatLine);

}  // namespace

BENCHMARK_MAIN();
