// The log's own cost per line now that any thread may write: one thread alone (as the headless
// frame logs) and several threads at once (as the picture workers do), with the console off so
// that the lock and the bookkeeping are what is measured, not the terminal.
#include <benchmark/benchmark.h>

#include "platform/Log.h"

namespace {

using engine::Log;

void BM_LogDebugLine(benchmark::State& state) {
    Log::SetConsole(false);
    for (auto _ : state) Log::Debug("[Bench] a patient walks to the desk");
}
BENCHMARK(BM_LogDebugLine)->Threads(1)->Threads(4);

void BM_LogWarningLine(benchmark::State& state) {
    Log::SetConsole(false);
    for (auto _ : state) Log::Warning("[Bench] stack 12 is full");
    if (state.thread_index() == 0) Log::ResetRepeats();
}
BENCHMARK(BM_LogWarningLine)->Threads(1)->Threads(4);

}  // namespace

BENCHMARK_MAIN();
