// What reading a stored or authored document costs as it grows. The order-keeping object used to
// scan its members on every insertion, so the time grew with the square of the keys (10,000 keys
// 113 ms, 40,000 keys 1.2 s on the build machine); with members appended and an index for the
// large objects it grows about linearly (8.5 ms and 44 ms). A text nested far past the limit is
// refused at the limit, whatever its depth.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/Json.h"

namespace json = engine::json;

namespace {

std::string ManyKeys(int n) {
    std::string s = "{";
    for (int i = 0; i < n; ++i) s += (i ? ",\"key" : "\"key") + std::to_string(i) + "\":{\"type\":\"int\",\"value\":1}";
    return s + "}";
}

void BM_ParseManyKeys(benchmark::State& state) {
    const std::string text = ManyKeys(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto v = json::Parse(text);
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseManyKeys)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_RefuseDeepNesting(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::string text = std::string(n, '[') + std::string(n, ']');
    for (auto _ : state) {
        auto v = json::Parse(text);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_RefuseDeepNesting)->Arg(1000)->Arg(80000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
