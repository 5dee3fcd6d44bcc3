// What one message costs: the hospital sends "message.update" every frame to every room, avatar and
// HUD element that listens, so a dispatch to ten listeners is the everyday case.
#include <benchmark/benchmark.h>

#include <string>

#include "framework/GameConst.h"
#include "framework/MessageSystem.h"

namespace {

struct Receiver {
    float sum = 0;
    void OnUpdate(const MessageArgs* args) {
        if (args && !args->empty()) sum += std::get<float>((*args)[0]);
    }
};

void BM_DispatchToTenListeners(benchmark::State& state) {
    MessageSystem::Clear();
    MessageSystem::set_log(false);
    Receiver receivers[10];
    const std::string key = GameConst::Message_Update();
    for (auto& r : receivers) MessageSystem::AddListener(key, MessageSystem::Listener::Bind(&r, &Receiver::OnUpdate));
    const MessageArgs args{1.0f / 60.0f};
    for (auto _ : state) {
        MessageSystem::TriggerListener(key, &args);
        benchmark::DoNotOptimize(receivers[9].sum);
    }
    MessageSystem::Clear();
}
BENCHMARK(BM_DispatchToTenListeners);

// A key nobody listens to: rooms that are still locked send their messages into the void.
void BM_DispatchWithoutListeners(benchmark::State& state) {
    MessageSystem::Clear();
    MessageSystem::set_log(false);
    const std::string key = "message.nobody";
    for (auto _ : state) MessageSystem::TriggerListener(key, nullptr);
}
BENCHMARK(BM_DispatchWithoutListeners);

}  // namespace

BENCHMARK_MAIN();
