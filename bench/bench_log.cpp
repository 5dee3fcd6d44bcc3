// The log's own cost per line now that any thread may write: one thread alone (as the headless
// frame logs) and several threads at once (as the picture workers do), with the console off so
// that the lock and the bookkeeping are what is measured, not the terminal.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/Format.h"
#include "platform/Log.h"

#include "CountingNew.h"

namespace {

using engine::Log;

void BM_LogDebugLine(benchmark::State& state) {
    Log::SetConsole(false);
    for (auto _ : state) Log::Debug("[Bench] a patient walks to the desk");
}
BENCHMARK(BM_LogDebugLine)->Threads(1)->Threads(4);

// A debug line with numbers in it while nobody reads debug lines, asked first as the hospital's
// callers do: the text is never built, so it allocates nothing (allocs_per_line is 0).
void BM_LogDisabledDebugLine(benchmark::State& state) {
    Log::SetConsole(true);
    Log::SetMinimumConsoleLevel(engine::LogLevel::info);
    Log::StopCapture();
    int bucket = 0;
    const long long before = bench_support::Allocations();
    for (auto _ : state) {
        if (Log::Writes(engine::LogLevel::debug)) Log::Debug(engine::Format("[Bench] bucket {0} of {1}", ++bucket, 12));
        benchmark::DoNotOptimize(bucket);
    }
    state.counters["allocs_per_line"] =
        benchmark::Counter(double(bench_support::Allocations() - before), benchmark::Counter::kAvgIterations);
    if (bucket != 0) state.SkipWithError("a debug line was built while debug lines are off");
    Log::SetConsole(false);
}
BENCHMARK(BM_LogDisabledDebugLine);

void BM_LogWarningLine(benchmark::State& state) {
    Log::SetConsole(false);
    for (auto _ : state) Log::Warning("[Bench] stack 12 is full");
    if (state.thread_index() == 0) Log::ResetRepeats();
}
BENCHMARK(BM_LogWarningLine)->Threads(1)->Threads(4);

}  // namespace

BENCHMARK_MAIN();
