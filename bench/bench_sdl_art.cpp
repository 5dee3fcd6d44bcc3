// Rasterizing the dentist game's pictures: every picture at the size it is drawn on a 1280x720
// screen (its own size) and on a 1920x1080 one (half as large again), as the first frame of the
// treatment screen does behind the loading screen. The start-up budget of the whole screen is
// 300 ms; the counters give the time of the whole set per run. No GL: the upload is not counted.
//
// The second case draws a treatment screen in a real window (run under a display: xvfb-run -a -s
// "-screen 0 1920x1080x24" bench_sdl_art): the patient, the open mouth with its teeth, the tray
// and seven tools, with a tool dragged in circles over colliders on the targets. Its counter
// first_frame_ms is the first frame, which rasterizes and uploads every picture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasPhysics.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/Resources.h"
#include "platform/SpriteArt.h"
#include "platform/backends/sdl/SpriteTextures.h"

namespace {

struct Picture {
    std::string name;
    glm::vec2 size;
};

std::vector<Picture> DentistPictures() {
    engine::Log::SetConsole(false);
    std::vector<Picture> out;
    for (const auto& f : std::filesystem::directory_iterator(engine::Resources::FilePath("dentist/art"))) {
        if (f.path().extension() != ".svg") continue;
        const std::string name = "dentist/" + f.path().stem().string();
        if (const auto size = engine::SpriteArt::NativeSize(name)) out.push_back({name, *size});
    }
    std::sort(out.begin(), out.end(), [](const Picture& a, const Picture& b) { return a.name < b.name; });
    return out;
}

void BM_RasterizeAllDentistArt(benchmark::State& state) {
    const float scale = static_cast<float>(state.range(0)) / 720.0f;
    const std::vector<Picture> pictures = DentistPictures();
    std::vector<unsigned char> rgba;
    long pixels = 0;
    for (auto _ : state) {
        pixels = 0;
        for (const Picture& p : pictures) {
            int w = 0, h = 0;
            engine::SpriteTextures::Rasterize(p.name, static_cast<int>(p.size.x * scale), static_cast<int>(p.size.y * scale),
                                              rgba, w, h);
            pixels += static_cast<long>(w) * h;
            benchmark::DoNotOptimize(rgba.data());
        }
    }
    state.counters["pictures"] = static_cast<double>(pictures.size());
    state.counters["megapixels"] = static_cast<double>(pixels) / 1e6;
}
BENCHMARK(BM_RasterizeAllDentistArt)->Arg(720)->Arg(1080)->Unit(benchmark::kMillisecond)->MinTime(2.0);

engine::Image* Put(engine::Transform* parent, const std::string& sprite, glm::vec2 pos, glm::vec2 size, bool collider) {
    engine::GameObject* go = engine::CreateUIObject(sprite, parent);
    engine::RectTransform::Of(go, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    auto* img = go->AddComponent<engine::Image>();
    img->set_sprite("dentist/" + sprite);
    img->preserveAspect = true;
    if (collider) go->AddComponent<engine::RectCollider2D>();
    return img;
}

void BM_TreatmentScreenFrame(benchmark::State& state) {
    using namespace engine;
    Engine::ResetWorld();
    Log::SetConsole(false);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlBackend backend;
    BackendOptions o;
    o.width = static_cast<int>(state.range(0)) * 16 / 9;
    o.height = static_cast<int>(state.range(0));
    std::string error;
    if (!backend.Init(o, &error)) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    backend.set_pacing(false);
    GameObject* root = CreateUIObject("Screen");
    root->AddComponent<Canvas>();
    root->AddComponent<CanvasPhysics>();
    Transform* t = root->transform();
    Put(t, "background", {0, 0}, {1280, 720}, false);
    Put(t, "face", {0, 60}, {620, 620}, false)->set_color({0.96f, 0.82f, 0.71f, 1});
    Put(t, "hair1", {0, 283}, {570, 260}, false);
    Transform* m = Put(t, "mouth_open", {0, -10}, {560, 330}, false)->transform();
    Put(m, "gums_top", {0, 90}, {500, 90}, false);
    Put(m, "gums_bottom", {0, -110}, {500, 90}, false);
    for (int i = 0; i < 6; ++i) {
        Put(m, "tooth", {-190.0f + 76.0f * i, 55}, {62, 78}, false);
        Put(m, "tooth", {-180.0f + 72.0f * i, -82}, {60, 70}, false);
        Put(m, "plaque", {-190.0f + 76.0f * i, 55}, {60, 70}, true);
    }
    Put(t, "tool_bar", {0, -290}, {1280, 140}, false);
    const char* tools[] = {"tool_braces", "tool_tweezers", "tool_spray", "tool_drill", "tool_scaler", "tool_lancet"};
    for (int i = 0; i < 6; ++i) Put(t, tools[i], {-480 + 190.0f * i, -290}, {120, 120}, false);
    Image* brush = Put(t, "tool_toothbrush", {0, 0}, {130, 130}, true);
    brush->GetComponent<RectCollider2D>()->kind = BodyKind::triggerBody;
    auto* rt = brush->GetComponent<RectTransform>();

    const auto a = std::chrono::steady_clock::now();
    backend.RunFrame();
    const double first = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
    std::vector<double> ms;
    float angle = 0.0f;
    for (auto _ : state) {
        angle += 0.08f;
        rt->set_anchoredPosition({200.0f * std::cos(angle), 60.0f * std::sin(angle)});
        const auto b = std::chrono::steady_clock::now();
        backend.RunFrame();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - b).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["first_frame_ms"] = first;
    if (!ms.empty()) state.counters["median_ms"] = ms[ms.size() / 2];
    backend.Shutdown();
    Engine::ResetWorld();
}
BENCHMARK(BM_TreatmentScreenFrame)->Arg(720)->Arg(1080)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace

BENCHMARK_MAIN();
