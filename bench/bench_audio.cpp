// Sound start-up costs: loading the definition file (parse, clips made but not rendered), rendering
// every clip, rendering the longest one (the hospital tune) that a first music play pays for, and
// the controller's work for one effect played and played out.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/AudioClip.h"
#include "platform/AudioManager.h"
#include "platform/AudioSynth.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace {

using namespace engine;

std::string Definitions() { return *Resources::LoadText(AudioClips::kResource); }

void BM_LoadDefinitions(benchmark::State& state) {
    Log::SetConsole(false);
    // Read once outside the loop, so the timing covers parsing and making clips but not fetching
    // the text.
    const std::string text = Definitions();
    for (auto _ : state) {
        bool ok = AudioClips::LoadFromText(text, "sounds.json");
        benchmark::DoNotOptimize(ok);
    }
    state.counters["clips"] = static_cast<double>(AudioClips::All().size());
}
BENCHMARK(BM_LoadDefinitions)->Unit(benchmark::kMicrosecond);

void BM_RenderAllClips(benchmark::State& state) {
    const auto defs = *AudioSynth::Parse(Definitions(), "sounds.json", nullptr);
    double seconds = 0;
    // Worked out before timing: the seconds of sound one iteration renders. Set against the
    // measured time, audio_s shows how much faster than playback the rendering is.
    for (const auto& d : defs) seconds += static_cast<double>(AudioSynth::FrameCount(d)) / AudioSynth::kSampleRate;
    for (auto _ : state)
        for (const auto& d : defs) benchmark::DoNotOptimize(AudioSynth::RenderFloat(d, 1).data());
    state.counters["audio_s"] = seconds;
}
BENCHMARK(BM_RenderAllClips)->Unit(benchmark::kMillisecond);

void BM_RenderLongestClip(benchmark::State& state) {
    const auto defs = *AudioSynth::Parse(Definitions(), "sounds.json", nullptr);
    // Points into defs, which therefore must stay alive and unchanged through the timed loop. The
    // strict comparison below keeps the first of several equally long clips.
    const SoundDefinition* longest = &defs.front();
    for (const auto& d : defs)
        if (AudioSynth::FrameCount(d) > AudioSynth::FrameCount(*longest)) longest = &d;
    state.SetLabel(longest->name);
    for (auto _ : state) benchmark::DoNotOptimize(AudioSynth::RenderFloat(*longest, 1).data());
}
BENCHMARK(BM_RenderLongestClip)->Unit(benchmark::kMillisecond);

void BM_PlayEffectThroughController(benchmark::State& state) {
    Log::SetConsole(false);
    Engine::ResetWorld();
    // With no backend set, the figure is the controller's own work and includes no output of
    // sound.
    AudioController::SetBackend(nullptr);
    auto* c = GameObject::Create("AudioController")->AddComponent<AudioController>();
    // The clip's 441 samples last 10 ms, less than one frame of about 16.7 ms, so a blip has ended
    // before the next iteration plays another and playing sounds do not pile up.
    c->GetOrCreateCategory("fx")->AddItem(
        {"blip", AudioLoop::none, {{AudioClip::FromSamples("blip", std::vector<float>(441, 0.1f))}}});
    for (auto _ : state) {
        benchmark::DoNotOptimize(c->Play("blip"));
        Engine::Frame(1.0f / 60, 1.0 / 60);  // plays out (10 ms) and is removed
        Engine::Frame(1.0f / 60, 1.0 / 60);
    }
    // Frees the controller's object, so that a benchmark run afterwards starts from an empty
    // world.
    Engine::ResetWorld();
}
BENCHMARK(BM_PlayEffectThroughController)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
