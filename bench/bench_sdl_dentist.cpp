// A dentist treatment's frame in a real window (software OpenGL under Xvfb included): the game
// booted into the hospital, the treatment screen asked for from it as the mini-game button does,
// the automatic player's pointer taking the toothbrush to a spot, and the bench's own hand then
// rubbing it there, both through the window's own mouse events. The brush's work is slowed so that it stays on the spot for the whole measure.
// The second case is the standalone dentist game's character selection, settled, over the hospital.
// Pacing is off: this is the frame's own cost, logic and drawing. Run under a display large enough
// for 1920x1080 (xvfb-run -a -s "-screen 0 1920x1080x24" bench_sdl_dentist).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "avatars/AvatarManager.h"
#include "data/SaveManager.h"
#include "dentist/HoldItemOverItem.h"
#include "dentist/ItemDragScript.h"
#include "dentist/LevelManager.h"
#include "dentist/ScrollRectSnapController.h"
#include "framework/GameManager.h"
#include "framework/MessageSystem.h"
#include "framework/SceneSplash.h"
#include "game/DentistAutoPlayer.h"
#include "game/DentistScenario.h"
#include "game/GameScenes.h"
#include "game/PointerHand.h"
#include "game/Scene_Game.h"
#include "hospital/GameEventManager.h"
#include "hospital/RoomManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Prefab.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "platform/ui/CanvasPhysics.h"
#include "platform/ui/ScrollView.h"

namespace {

using DentistGame::LevelManager;
using namespace engine;

void Forget() {
    wardwalk::ForgetTheGame();
    Input::Reset();
}

// One backend frame, in milliseconds.
double TimedFrame(SdlBackend& backend) {
    const auto a = std::chrono::steady_clock::now();
    backend.RunFrame();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
}

// The frames' mean, median, 99th percentile and worst, and what the last one drew.
void ReportFrames(benchmark::State& state, const std::vector<double>& ms, SdlBackend& backend) {
    if (!ms.empty()) {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        state.counters["mean_ms"] = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
        state.counters["median_ms"] = sorted[sorted.size() / 2];
        state.counters["p99_ms"] = sorted[sorted.size() * 99 / 100];
        state.counters["worst_ms"] = sorted.back();
    }
    state.counters["meshes"] = backend.drawnMeshes();
    state.counters["ui"] = backend.drawnUiElements();
}

// A new game's assets and content on an empty save in `data`, and a window of the case's size
// (its two arguments) with pacing off; nothing when either cannot be had (the case is skipped).
std::unique_ptr<SdlBackend> OpenGame(benchmark::State& state, const std::filesystem::path& data) {
    Log::SetConsole(false);
    Forget();
    std::filesystem::remove_all(data);
    PlayerPrefs::Open(data);
    Random::InitState(3);
    std::string error;
    if (!wardwalk::LoadGameAssets(&error)) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    wardwalk::RegisterGameContent();
    auto backend = std::make_unique<SdlBackend>();
    BackendOptions o;
    o.width = static_cast<int>(state.range(0));
    o.height = static_cast<int>(state.range(1));
    if (!backend->Init(o, &error)) {
        state.SkipWithError(("no window: " + error).c_str());
        return nullptr;
    }
    backend->set_pacing(false);
    return backend;
}

void BM_SdlDentistFrame(benchmark::State& state) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "wardwalk-bench-sdl-dentist";
    std::unique_ptr<SdlBackend> backend = OpenGame(state, data);
    if (!backend) return;
    SceneManager::LoadScene(wardwalk::kGameScene);
    for (int i = 0; i < 30; ++i) backend->RunFrame();
    LevelManager::set_forcedComplaint(LevelManager::T_BrushTooth);
    Scene_Game::GetInstance()->StartMiniGame(MiniGameType::dentist, [](bool) {});
    for (int i = 0; i < 2000 && !LevelManager::levelManager(); ++i) backend->RunFrame();
    GameObject* brushGo = LevelManager::levelManager() ? GameObject::Find("Item0") : nullptr;
    if (!brushGo) {
        state.SkipWithError("no treatment");
        return;
    }
    // A person's mouse: every hand's moves go through the window's event queue, so they reach the
    // frame they are made before (a move written into the input before the frame would be cleared
    // with the frame's edges).
    PointerHand::set_device({[&](glm::vec2 p) {
                                 const glm::ivec2 w = backend->WindowPointOf(p);
                                 backend->PushMouseMotion(w.x, w.y);
                             },
                             [&](glm::vec2 p, bool down) {
                                 const glm::ivec2 w = backend->WindowPointOf(p);
                                 backend->PushMouseButton(w.x, w.y, 0, down);
                             }});
    // The brush's frames, not a video card's.
    auto* player = GameObject::Create("Hand")->AddComponent<DentistAutoPlayer>();
    player->unlockVideoTools = false;
    auto* brush = brushGo->GetComponent<DentistGame::HoldItemOverItem>();
    auto* drag = brush->GetComponent<DentistGame::ItemDragScript>();
    auto over = [&] { return drag->isHoldingItem && brush->activeTargetObject.get(); };
    for (int i = 0; i < 3000 && !over(); ++i) backend->RunFrame();
    if (!over()) {
        PointerHand::set_device({});
        state.SkipWithError("the brush never reached a spot");
        return;
    }
    // From here the bench's own hand, where the automatic player's was and holding the brush, rubs
    // in small strokes on that spot.
    brush->itemsProgressSpeed = 1e-6f;
    PointerHand hand = player->hand();
    GameObject::Destroy(player->gameObject());
    // The automatic player stops at a spot's edge as soon as it is over it; the strokes go round
    // the spot's middle instead, so that they stay on it. The warm frames steer there by what the
    // brush touches with, a quarter of the way a frame, as the brush trails the pointer.
    auto* brushBody = brushGo->GetComponent<RectCollider2D>();
    auto* spotBody = brush->activeTargetObject->GetComponent<RectCollider2D>();
    if (!brushBody || !spotBody) {
        PointerHand::set_device({});
        state.SkipWithError("the brush or its spot has no collider");
        return;
    }
    const float scale = DentistGame::CanvasScaleOf(brushGo);
    int stroke = 0;
    auto rub = [&] { hand.Nudge((stroke++ % 2 == 0) ? glm::vec2(3.0f, 3.0f) : glm::vec2(-3.0f, -3.0f)); };
    for (int i = 0; i < 60; ++i) {  // warm: the pictures at this size, text
        hand.Nudge((spotBody->canvasCentre() - brushBody->canvasCentre()) * scale * 0.25f);
        rub();
        backend->RunFrame();
    }

    std::vector<double> ms;
    int onSpot = 0, held = 0;
    for (auto _ : state) {
        rub();
        ms.push_back(TimedFrame(*backend));
        onSpot += over() ? 1 : 0;
        held += drag->isHoldingItem ? 1 : 0;
    }
    ReportFrames(state, ms, *backend);
    if (!ms.empty()) {
        // The share of the measure the brush was on its spot, and held.
        state.counters["on_spot"] = static_cast<double>(onSpot) / static_cast<double>(ms.size());
        state.counters["held"] = static_cast<double>(held) / static_cast<double>(ms.size());
    }
    if (const char* png = std::getenv("WARDWALK_BENCH_PNG")) backend->WriteScreenshot(png);
    PointerHand::set_device({});
    backend->Shutdown();
    LevelManager::set_forcedComplaint(-1);
    Forget();
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_SdlDentistFrame)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Whether the carousel stands still on a character.
bool Settled(const DentistGame::ScrollRectSnapController* s) {
    if (!s || !s->ready() || s->lerping || s->snapPositions.empty()) return false;
    const engine::ScrollView* sv = s->scrollView();
    const int k = std::clamp(s->currentCharacter, 0, static_cast<int>(s->snapPositions.size()) - 1);
    return sv && sv->velocity() == glm::vec2(0.0f) && s->ListPosition() == s->snapPositions[static_cast<std::size_t>(k)];
}

// The standalone dentist game's character selection, settled and idle, over the hospital it
// covers: what a frame costs while a person looks at the carousel.
void BM_SdlCharacterSelectFrame(benchmark::State& state) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "wardwalk-bench-sdl-select";
    std::unique_ptr<SdlBackend> backend = OpenGame(state, data);
    if (!backend) return;
    DentistScenario::set_enabled(true);
    SceneManager::LoadScene(wardwalk::kGameScene);
    auto* snap = [&]() -> DentistGame::ScrollRectSnapController* {
        for (int i = 0; i < 600; ++i) {
            backend->RunFrame();
            auto* s = GameObject::FindObjectOfType<DentistGame::ScrollRectSnapController>();
            if (Settled(s)) return s;
        }
        return nullptr;
    }();
    if (!snap) {
        state.SkipWithError("the selection never settled");
    } else {
        for (int i = 0; i < 30; ++i) backend->RunFrame();  // warm: the pictures at this size, text
        std::vector<double> ms;
        for (auto _ : state) ms.push_back(TimedFrame(*backend));
        ReportFrames(state, ms, *backend);
        if (const char* png = std::getenv("WARDWALK_BENCH_PNG")) backend->WriteScreenshot(png);
    }
    backend->Shutdown();
    DentistScenario::ResetForTests();
    Forget();
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_SdlCharacterSelectFrame)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
