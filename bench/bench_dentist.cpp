// A dentist treatment headless, as it runs over the paused hospital: the frame while the
// automatic player's pointer rubs the toothbrush over a spot (drag, canvas colliders, the tool's
// progress, the event system), and the building of the treatment screen from its asset when the
// hospital asks for it (to the treatment's start; without rasterizing, which bench_sdl_art times).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "avatars/AvatarManager.h"
#include "data/SaveManager.h"
#include "dentist/HoldItemOverItem.h"
#include "dentist/ItemDragScript.h"
#include "dentist/LevelManager.h"
#include "framework/GameManager.h"
#include "framework/MessageSystem.h"
#include "framework/SceneSplash.h"
#include "game/DentistAutoPlayer.h"
#include "game/GameScenes.h"
#include "game/Scene_Game.h"
#include "hospital/GameEventManager.h"
#include "hospital/RoomManager.h"
#include "platform/Counters.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Prefab.h"
#include "platform/Random.h"
#include "platform/Scene.h"

namespace {

using DentistGame::LevelManager;

void Frame() {
    engine::Engine::Frame(1.0f / 60.0f, 1.0f / 60.0f);
    engine::Input::BeginFrame();
}

void Forget() {
    engine::Engine::ResetWorld();
    GameManager::ResetForTests();
    MessageSystem::Clear();
    AvatarManager::ResetForTests();
    RoomManager::ResetForTests();
    GameEventManager::ResetForTests();
    SaveManager::ResetForTests();
    SceneSplash::ResetForTests();
    engine::Counters::Reset();
    engine::Prefabs::Clear();
    engine::SceneManager::ForgetBuilders();
    engine::SceneManager::SetLoadFrames(3);
    engine::Input::Reset();
}

// The hospital up, then a treatment of `complaint` asked for; returns once it has started.
bool BootTreatment(int complaint) {
    engine::Log::SetConsole(false);
    Forget();
    engine::PlayerPrefs::DeleteAll();
    engine::Random::InitState(3);
    std::string error;
    if (!wardwalk::LoadGameAssets(&error)) return false;
    wardwalk::RegisterGameContent();
    engine::SceneManager::LoadScene(wardwalk::kGameScene);
    for (int i = 0; i < 5; ++i) Frame();
    LevelManager::set_forcedComplaint(complaint);
    Scene_Game::GetInstance()->StartMiniGame(MiniGameType::dentist, [](bool) {});
    for (int i = 0; i < 600 && !LevelManager::levelManager(); ++i) Frame();
    return LevelManager::levelManager() != nullptr;
}

void BM_DentistFrameRubbing(benchmark::State& state) {
    if (!BootTreatment(LevelManager::T_BrushTooth)) {
        state.SkipWithError("no treatment");
        return;
    }
    auto* hand = engine::GameObject::Create("Hand")->AddComponent<DentistAutoPlayer>();
    hand->unlockVideoTools = false;  // the brush's frames, not a video card's
    auto* brush = engine::GameObject::Find("Item0")->GetComponent<DentistGame::HoldItemOverItem>();
    auto* drag = brush->GetComponent<DentistGame::ItemDragScript>();
    auto over = [&] { return drag->isHoldingItem && brush->activeTargetObject.get(); };
    for (int i = 0; i < 1200 && !over(); ++i) Frame();
    if (!over()) {
        state.SkipWithError("the brush never reached a spot");
        return;
    }
    // From here the bench's own hand rubs in small strokes on that spot, the work slowed down so
    // the brush stays on it for the whole measure.
    brush->itemsProgressSpeed = 1e-6f;
    engine::GameObject::Destroy(hand->gameObject());
    Frame();
    int stroke = 0;
    for (auto _ : state) {
        engine::InputState& in = engine::Input::Mutable();
        in.mouseDelta = (stroke++ % 2 == 0) ? glm::vec2(3.0f, 3.0f) : glm::vec2(-3.0f, -3.0f);
        in.mouse += in.mouseDelta;
        Frame();
    }
    state.counters["over_spot"] = over() ? 1 : 0;
    Forget();
}
BENCHMARK(BM_DentistFrameRubbing)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_DentistScreenBuild(benchmark::State& state) {
    double ms = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!BootTreatment(LevelManager::T_StoneTooth)) {
            state.SkipWithError("no treatment");
            return;
        }
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        Forget();
    }
    state.counters["boot_and_screen_ms"] = ms;
}
BENCHMARK(BM_DentistScreenBuild)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
