// One hospital frame at full tilt: every treatment room unlocked, every doctor and the
// receptionist hired, queues full and stacks piling up in view. The hospital's own step (rooms,
// spots, pads, stacks, characters: "message.update") and the whole headless engine frame, with
// the heap allocations each makes once warmed up.
#include <benchmark/benchmark.h>

#include <string>

#include "CountingNew.h"
#include "avatars/AvatarManager.h"
#include "data/GameSettings.h"
#include "framework/GameConst.h"
#include "framework/MessageSystem.h"
#include "game/GameScenes.h"
#include "game/HospitalScene.h"
#include "hospital/GameEventManager.h"
#include "hospital/ModelCore.h"
#include "hospital/ModelRoom.h"
#include "hospital/RoomManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Prefab.h"
#include "platform/Scene.h"
#include "platform/Tween.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A started hospital with every rung below the rooms' first levels bought, run for a while so
// that queues fill and stacks hold money.
bool StartBusyHospital() {
    engine::Log::SetConsole(false);
    engine::Engine::ResetWorld();
    MessageSystem::Clear();
    AvatarManager::ResetForTests();
    RoomManager::ResetForTests();
    GameEventManager::ResetForTests();
    engine::PlayerPrefs::DeleteAll();
    engine::Prefabs::Clear();
    std::string error;
    if (!wardwalk::LoadGameAssets(&error)) return false;
    // Every unlock of a room and of its doctor, as if bought.
    for (const RoomDataProperty& row : GameSettings::GetInstance().roomDataProperties) {
        GameEventManager::GetInstance()->SetEventComplete(row.roomUnlockData.eventProperty.eventID);
        GameEventManager::GetInstance()->SetEventComplete(row.npcUnlockData.eventProperty.eventID);
    }
    engine::SceneManager::RegisterScene(wardwalk::kGameScene, BuildHospitalScene);
    engine::SceneManager::LoadScene(wardwalk::kGameScene);
    for (int i = 0; i < 60 * 120; ++i) engine::Engine::Frame(kDt, kDt);
    // The player's sight takes in everything: every model object is shown.
    ModelCore::set_sightAnchor(nullptr);
    return true;
}

void BM_HospitalStep(benchmark::State& state) {
    if (!StartBusyHospital()) {
        state.SkipWithError("assets");
        return;
    }
    const MessageArgs args{kDt};
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = bench_support::Allocations();
        engine::Tweens::ManualUpdate(kDt, kDt);
        MessageSystem::TriggerListener(GameConst::Message_Update(), &args);
        allocations += bench_support::Allocations() - before;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["characters"] = AvatarManager::GetInstance()->liveCount();
    int stacked = 0;
    for (ModelRoom* room : RoomManager::GetInstance()->GetAllRooms()) stacked += room->cashInStack();
    state.counters["cash_in_stacks"] = stacked;
    engine::Engine::ResetWorld();
}
BENCHMARK(BM_HospitalStep)->Unit(benchmark::kMicrosecond);

void BM_HospitalEngineFrame(benchmark::State& state) {
    if (!StartBusyHospital()) {
        state.SkipWithError("assets");
        return;
    }
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = bench_support::Allocations();
        engine::Engine::Frame(kDt, kDt);
        allocations += bench_support::Allocations() - before;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    engine::Engine::ResetWorld();
}
BENCHMARK(BM_HospitalEngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
