// A frame of the desktop backend at 1280x720: a hospital-sized scene (floor, about 200 boxes of
// walls, desks and beds, 30 placeholder characters with a body and a head) with a small HUD,
// drawn through the real window, software OpenGL included. Pacing is off: this is the frame's
// own cost. Run under a display (xvfb-run -a -s "-screen 0 1920x1080x24" bench_sdl_frame).
//
// The second case runs the game itself, booted into the hospital; the third the whole hospital,
// every room open and every doctor hired, from a save the automatic player made in a headless run
// of the executable, with the automatic player going on playing in the window. Besides the mean,
// the counters give the median, the 99th percentile and the worst frame of the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "avatars/AvatarManager.h"
#include "data/SaveManager.h"
#include "framework/GameManager.h"
#include "framework/MessageSystem.h"
#include "framework/SceneSplash.h"
#include "game/AutoPlayer.h"
#include "hospital/GameEventManager.h"
#include "hospital/RoomManager.h"
#include "game/GameScenes.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/MeshRenderer.h"
#include "platform/PlayerPrefs.h"
#include "platform/Prefab.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using namespace engine;

MeshRenderer* Mesh(Primitive p, glm::vec3 pos, glm::vec3 scale, glm::vec4 color) {
    GameObject* go = GameObject::Create("mesh");
    go->transform()->set_position(pos);
    go->transform()->set_localScale(scale);
    return go->AddComponent<MeshRenderer>(p, color);
}

// Times each backend frame (after `beforeFrame`) and reports the median and the worst, with what
// the frame drew.
template <typename BeforeFrame>
void TimeFrames(benchmark::State& state, SdlBackend& backend, BeforeFrame beforeFrame) {
    std::vector<double> ms;
    for (auto _ : state) {
        beforeFrame();
        const auto a = std::chrono::steady_clock::now();
        backend.RunFrame();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
        state.counters["worst_ms"] = ms.back();
    }
    state.counters["meshes"] = backend.drawnMeshes();
    state.counters["ui"] = backend.drawnUiElements();
}

struct Walker {
    Transform* t;
    glm::vec3 centre;
    float phase;
};

std::vector<Walker> BuildHospital() {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->transform()->set_position({0, 16, -12});
    camGo->transform()->set_eulerAngles({55, 0, 0});
    camGo->AddComponent<Camera>();

    Mesh(Primitive::Plane, {0, 0, 0}, {40, 1, 30}, {0.96f, 0.9f, 0.78f, 1});
    int boxes = 0;
    // Outer and inner walls.
    for (int i = 0; i < 40; ++i, ++boxes) Mesh(Primitive::Box, {-20 + i + 0.5f, 1, 15}, {1, 2, 0.3f}, {0.85f, 0.82f, 0.75f, 1});
    for (int i = 0; i < 30; ++i, ++boxes) Mesh(Primitive::Box, {-20, 1, -15 + i + 0.5f}, {0.3f, 2, 1}, {0.85f, 0.82f, 0.75f, 1});
    for (int i = 0; i < 30; ++i, ++boxes) Mesh(Primitive::Box, {20, 1, -15 + i + 0.5f}, {0.3f, 2, 1}, {0.85f, 0.82f, 0.75f, 1});
    for (int i = 0; i < 20; ++i, ++boxes) Mesh(Primitive::Box, {-6, 1, -5 + i * 0.9f}, {0.3f, 2, 0.9f}, {0.75f, 0.78f, 0.8f, 1});
    for (int i = 0; i < 20; ++i, ++boxes) Mesh(Primitive::Box, {6, 1, -5 + i * 0.9f}, {0.3f, 2, 0.9f}, {0.75f, 0.78f, 0.8f, 1});
    // Rooms' furniture: beds, desks, cabinets, pads.
    for (int r = 0; r < 6 && boxes < 200; ++r)
        for (int k = 0; k < 10 && boxes < 200; ++k, ++boxes)
            Mesh(Primitive::Box, {-17 + r * 6.5f, 0.4f, -10 + k * 2.2f}, {1.6f, 0.8f, 0.9f},
                 {0.3f + 0.1f * r, 0.5f, 0.8f - 0.1f * r, 1});
    // Money stacks and see-through pads.
    for (int i = 0; i < 8; ++i) Mesh(Primitive::Box, {-14 + i * 4.0f, 0.01f, -13}, {2, 0.02f, 2}, {0.2f, 0.8f, 0.3f, 0.5f});

    std::vector<Walker> walkers;
    for (int i = 0; i < 30; ++i) {
        GameObject* root = GameObject::Create("character");
        const glm::vec3 c(-15 + (i % 10) * 3.3f, 0, -9 + (i / 10) * 6.0f);
        root->transform()->set_position(c);
        GameObject* body = GameObject::Create("body", root->transform());
        body->transform()->set_localPosition({0, 0.8f, 0});
        body->transform()->set_localScale({0.6f, 0.5f, 0.6f});
        body->AddComponent<MeshRenderer>(Primitive::Capsule, glm::vec4(0.2f, 0.4f + 0.01f * i, 0.9f, 1));
        GameObject* head = GameObject::Create("head", root->transform());
        head->transform()->set_localPosition({0, 1.55f, 0});
        head->transform()->set_localScale({0.45f, 0.45f, 0.45f});
        head->AddComponent<MeshRenderer>(Primitive::Sphere, glm::vec4(0.95f, 0.8f, 0.65f, 1));
        walkers.push_back({root->transform(), c, i * 0.7f});
    }

    // A small HUD: cash and level panels with labels, and a few buttons.
    auto* canvas = CreateUIObject("Canvas")->AddComponent<Canvas>();
    for (int i = 0; i < 6; ++i) {
        GameObject* go = CreateUIObject("panel", canvas->transform());
        auto* rt = RectTransform::Of(go);
        rt->set_sizeDelta({180, 56});
        rt->set_anchoredPosition({-540 + i * 200.0f, 300});
        auto* img = go->AddComponent<Image>();
        img->set_color({0.1f, 0.1f, 0.15f, 0.7f});
        img->set_cornerRadius(16);
        GameObject* lt = CreateUIObject("label", go->transform());
        RectTransform::Of(lt)->Stretch();
        auto* txt = lt->AddComponent<Text>();
        txt->set_fontSize(26);
        txt->set_alignment(TextAnchor::middleCenter);
        txt->set_text(i % 2 ? "<color=#ffd000>12.5K</color>" : "Lv 7");
    }
    return walkers;
}

void BM_SdlFrame(benchmark::State& state) {
    Log::SetConsole(false);
    Engine::ResetWorld();
    auto backend = std::make_unique<SdlBackend>();
    BackendOptions o;
    o.width = 1280;
    o.height = 720;
    std::string error;
    if (!backend->Init(o, &error)) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    backend->set_pacing(false);
    std::vector<Walker> walkers = BuildHospital();
    for (int i = 0; i < 10; ++i) backend->RunFrame();  // warm: shaders, text textures

    float t = 0;
    TimeFrames(state, *backend, [&] {
        t += 1.0f / 60.0f;
        for (Walker& w : walkers)
            w.t->set_position(w.centre + glm::vec3(std::sin(t + w.phase), 0, std::cos(t + w.phase)) * 1.5f);
    });
    if (const char* png = std::getenv("WARDWALK_BENCH_PNG")) backend->WriteScreenshot(png);
    backend->Shutdown();
    Engine::ResetWorld();
}
BENCHMARK(BM_SdlFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The game itself: booted into the hospital scene with its HUD, on the save in `data` (a new
// game when there is none), nobody at the controls unless the automatic player is on.
void TimeGameInWindow(benchmark::State& state, const std::filesystem::path& data) {
    Log::SetConsole(false);
    // What an earlier case left behind in the process.
    wardwalk::ForgetTheGame();
    PlayerPrefs::Open(data);
    std::string error;
    if (!wardwalk::LoadGameAssets(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    wardwalk::RegisterGameContent();
    auto backend = std::make_unique<SdlBackend>();
    if (!backend->Init(BackendOptions{}, &error)) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    backend->set_pacing(false);
    SceneManager::LoadScene(wardwalk::kStartScene);
    for (int i = 0; i < 2000 && SceneManager::GetActiveScene().name() != wardwalk::kGameScene; ++i) backend->RunFrame();
    if (SceneManager::GetActiveScene().name() != wardwalk::kGameScene) {
        state.SkipWithError("the hospital scene did not load");
        return;
    }
    for (int i = 0; i < 60; ++i) backend->RunFrame();
    TimeFrames(state, *backend, [] {});
    backend->Shutdown();
    Engine::ResetWorld();
}

void BM_SdlGameFrame(benchmark::State& state) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "wardwalk-bench-sdl";
    std::filesystem::remove_all(data);
    TimeGameInWindow(state, data);
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_SdlGameFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// An hour of a new game played headless by the automatic player opens every room and hires every
// doctor (in some 50 minutes); the window then opens on that save.
void BM_SdlFullHospitalFrame(benchmark::State& state) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "wardwalk-bench-sdl-full";
    std::filesystem::remove_all(data);
    const std::string command = std::string("'") + WARDWALK_EXE + "' --headless --autoplay --seconds 3600 --seed 1 --data-dir '" +
                                data.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        state.SkipWithError("the headless run that builds the hospital failed");
        return;
    }
    AutoPlayer::set_enabled(true);
    TimeGameInWindow(state, data);
    AutoPlayer::set_enabled(false);
    std::filesystem::remove_all(data);
}
// Once: the save takes a headless hour of play to make.
BENCHMARK(BM_SdlFullHospitalFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
