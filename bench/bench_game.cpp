// The real hospital frame: the game booted headless the way the executable boots it (start scene,
// loader, Scene_Game with its floor plan, HUD, player and characters), then whole frames of the
// headless backend timed one by one. Heap allocations are counted over whole frames.
//
//   BM_GameFrame            the plain game, standing: what a steady frame costs
//   BM_QueueFrame           the queue scenario once customers come and go (the busiest one)
//   BM_FullHospitalFrame    a new game played by the automatic player until every room is open
//                           and every doctor hired, then its frames as it plays on
//   BM_WalkingCrowd/N       the plain game with N customers walking errands over the floor
//   BM_TearDown/N           destroying the booted hospital with N characters in it
//
// Counters: median_us (per frame), x_realtime (a 60 fps frame's game time over the median),
// allocs_per_frame, allocating_frames (the share of frames with any allocation), and the same for
// the steady frames alone (steady_*: no scene loaded or unloaded in or just before the frame). The machine may be shared: read the medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "avatars/AvatarManager.h"
#include "avatars/NPC.h"
#include "avatars/NavAgent.h"
#include "data/SaveManager.h"
#include "framework/GameManager.h"
#include "game/GameScenes.h"
#include "framework/MessageSystem.h"
#include "framework/SceneSplash.h"
#include "game/AutoPlayer.h"
#include "hospital/GameEventManager.h"
#include "hospital/ModelRoom.h"
#include "hospital/RoomManager.h"
#include "hospital/QueueScenario.h"
#include "platform/Backend.h"
#include "platform/Counters.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/NavMesh.h"
#include "platform/PlayerPrefs.h"
#include "platform/Prefab.h"
#include "platform/Random.h"
#include "platform/Scene.h"

#include "CountingNew.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameSeconds = 1.0 / 60.0;

struct Game {
    std::unique_ptr<engine::Backend> backend;
    std::filesystem::path dataDir;
};

void TearDownGame(Game& g) {
    wardwalk::ForgetTheGame();
    AutoPlayer::ResetForTests();
    engine::Input::Reset();
    g.backend.reset();
    std::error_code ec;
    std::filesystem::remove_all(g.dataDir, ec);
}

// Boots as the executable does, into Scene_Game; false with `error` when it cannot.
bool Boot(Game& g, bool queue, std::string& error) {
    engine::Log::SetConsole(false);
    MessageSystem::set_log(false);
    engine::Random::InitState(5);
    g.dataDir = std::filesystem::temp_directory_path() / ("wardwalk-bench-game-" + std::to_string(::getpid()));
    std::filesystem::remove_all(g.dataDir);
    engine::PlayerPrefs::Open(g.dataDir);
    if (!wardwalk::LoadGameAssets(&error)) return false;
    QueueScenario::set_enabled(queue);
    wardwalk::RegisterGameContent();
    g.backend = engine::MakeHeadlessBackend();
    engine::BackendOptions options;
    if (!g.backend->Init(options, &error)) return false;
    engine::SceneManager::LoadScene(wardwalk::kStartScene);
    for (int i = 0; i < 600; ++i) {
        g.backend->RunFrame();
        if (engine::SceneManager::GetActiveScene().name() == wardwalk::kGameScene) break;
    }
    if (engine::SceneManager::GetActiveScene().name() != wardwalk::kGameScene) {
        error = "the game did not reach Scene_Game";
        return false;
    }
    MessageSystem::set_log(false);
    return true;
}

// Frames after a scene change that still count as its build: the new scene's behaviours start,
// size their lists and fill their pools there.
constexpr long long kSceneSettleFrames = 60;

// Times each frame; reports the median, the speed against real time and the allocations. The
// times go into storage taken before the count starts (the first few million frames are kept),
// so every allocation counted is the game's.
//
// A steady frame is one that neither loads nor unloads a scene (a request, a build, an activation
// or an unload) nor falls within kSceneSettleFrames after one; going into the dentist game and
// back is such a change. The steady counters count those frames only. With WARDWALK_ALLOC_SITES
// set, the call stacks of the steady frames' allocations are printed at the end.
void TimeFrames(benchmark::State& state, Game& g) {
    static std::vector<float> us(1 << 22);
    size_t n = 0;
    long long allocatingFrames = 0;
    long long steadyFrames = 0, steadyAllocations = 0, steadyAllocatingFrames = 0;
    long long lastChange = engine::SceneManager::changeCount(), sinceChange = kSceneSettleFrames;
    const bool sites = bench_support::SitesWanted();
    if (sites) bench_support::StartSites();
    const long long before = bench_support::Allocations();
    for (auto _ : state) {
        const long long frameBefore = bench_support::Allocations();
        const auto a = Clock::now();
        g.backend->RunFrame();
        const float took = std::chrono::duration<float, std::micro>(Clock::now() - a).count();
        const long long made = bench_support::Allocations() - frameBefore;
        if (n < us.size()) us[n++] = took;
        allocatingFrames += made != 0;
        const long long changes = engine::SceneManager::changeCount();
        sinceChange = changes != lastChange ? 0 : sinceChange + 1;
        lastChange = changes;
        const bool steady = sinceChange > kSceneSettleFrames;
        if (steady) {
            ++steadyFrames;
            steadyAllocations += made;
            steadyAllocatingFrames += made != 0;
        }
        if (sites) bench_support::CommitSites(steady);
    }
    if (sites) bench_support::PrintSites(40);
    const long long allocations = bench_support::Allocations() - before;
    std::sort(us.begin(), us.begin() + static_cast<std::ptrdiff_t>(n));
    const double median = n == 0 ? 0.0 : us[n / 2];
    state.counters["median_us"] = median;
    state.counters["x_realtime"] = median > 0 ? kFrameSeconds * 1e6 / median : 0.0;
    state.counters["allocs_per_frame"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
    state.counters["allocs"] = double(allocations);
    // The share of frames that allocate at all: a steady frame allocates nothing; what does is an
    // event (a save written, a character taken from its pool).
    state.counters["allocating_frames"] = n == 0 ? 0.0 : double(allocatingFrames) / double(n);
    state.counters["steady_frames"] = double(steadyFrames);
    state.counters["steady_allocs_per_frame"] = steadyFrames ? double(steadyAllocations) / double(steadyFrames) : 0.0;
    state.counters["steady_allocating_frames"] =
        steadyFrames ? double(steadyAllocatingFrames) / double(steadyFrames) : 0.0;
}

// Boots the game (the queue scenario or the plain one), lets it settle for `settleFrames` and times
// its frames.
void TimeSettledGame(benchmark::State& state, bool queue, int settleFrames) {
    Game g;
    std::string error;
    if (!Boot(g, queue, error)) {
        state.SkipWithError(error.c_str());
        TearDownGame(g);
        return;
    }
    for (int i = 0; i < settleFrames; ++i) g.backend->RunFrame();
    TimeFrames(state, g);
    state.counters["live"] = AvatarManager::GetInstance() ? AvatarManager::GetInstance()->liveCount() : 0;
    TearDownGame(g);
}

// Settled: pools filled, lists sized.
void BM_GameFrame(benchmark::State& state) { TimeSettledGame(state, false, 600); }
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Two minutes in: the queue is full and moving.
void BM_QueueFrame(benchmark::State& state) { TimeSettledGame(state, true, 60 * 120); }
BENCHMARK(BM_QueueFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Whether every room stands open with its doctor hired.
bool HospitalFullyBuilt() {
    const std::vector<ModelRoom*> rooms = RoomManager::GetInstance()->GetAllRooms();
    if (rooms.empty()) return false;
    for (ModelRoom* room : rooms)
        if (!room->roomData.unlock || (room->m_NPCChangeTrigger && !room->npcData.unlock)) return false;
    return true;
}

// The whole hospital as a player builds it: the automatic player starts a new game and buys
// every room and doctor (some 45 minutes of game time), then plays on for a minute before the
// frames are timed, levelling rooms, treating, collecting and working the counter.
void BM_FullHospitalFrame(benchmark::State& state) {
    Game g;
    std::string error;
    AutoPlayer::set_enabled(true);
    if (!Boot(g, false, error)) {
        state.SkipWithError(error.c_str());
        TearDownGame(g);
        return;
    }
    int frames = 0;
    for (; frames < 60 * 60 * 90 && !HospitalFullyBuilt(); ++frames) g.backend->RunFrame();
    if (!HospitalFullyBuilt()) {
        state.SkipWithError("the automatic player did not open the whole hospital in 90 minutes");
        TearDownGame(g);
        return;
    }
    for (int i = 0; i < 60 * 60; ++i) g.backend->RunFrame();
    TimeFrames(state, g);
    state.counters["built_after_frames"] = frames;
    state.counters["live"] = AvatarManager::GetInstance() ? AvatarManager::GetInstance()->liveCount() : 0;
    TearDownGame(g);
}
// Once: the build-up is long, and a second run in the same process would start from its save.
BENCHMARK(BM_FullHospitalFrame)->Unit(benchmark::kMicrosecond)->Iterations(200000);

// Customers sent from one random point of the floor to the next, for ever.
struct Crowd {
    std::vector<glm::vec3> targets;
    std::mt19937 rng{7};
    void Send(NPC* npc) {
        npc->onArrive().AddListener([this, npc] {
            npc->onArrive().RemoveAllListeners();
            Send(npc);
        });
        npc->MoveToByAI(targets[rng() % targets.size()]);
    }
};

bool AddCrowd(Crowd& c, int count, std::string& error) {
    const engine::NavMesh& mesh = NavAgent::navMesh();
    std::uniform_real_distribution<float> x(-20.0f, 20.0f), z(-2.0f, 26.0f);
    for (int tries = 0; c.targets.size() < 64 && tries < 10000; ++tries) {
        glm::vec3 p;
        if (mesh.NearestPoint({x(c.rng), 0, z(c.rng)}, p)) c.targets.push_back(p);
    }
    if (c.targets.empty()) {
        error = "no point on the floor";
        return false;
    }
    for (int i = 0; i < count; ++i) {
        auto* npc = dynamic_cast<NPC*>(AvatarManager::GetInstance()->CreateACustomer());
        if (!npc) {
            error = "no customer could be created";
            return false;
        }
        npc->transform()->set_position(c.targets[c.rng() % c.targets.size()]);
        c.Send(npc);
    }
    return true;
}

void BM_WalkingCrowd(benchmark::State& state) {
    Game g;
    Crowd crowd;
    std::string error;
    if (!Boot(g, false, error) || !AddCrowd(crowd, static_cast<int>(state.range(0)), error)) {
        state.SkipWithError(error.c_str());
        TearDownGame(g);
        return;
    }
    for (int i = 0; i < 60 * 20; ++i) g.backend->RunFrame();  // everyone has walked a few errands
    TimeFrames(state, g);
    int shown = 0;
    for (const auto& [id, ref] : AvatarManager::GetInstance()->m_Avatars())
        if (auto* npc = dynamic_cast<NPC*>(ref.get())) shown += npc->shown() ? 1 : 0;
    state.counters["shown"] = shown;
    state.counters["per_character_us"] = state.counters["median_us"] / static_cast<double>(state.range(0));
    TearDownGame(g);
}
BENCHMARK(BM_WalkingCrowd)->Arg(50)->Arg(200)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_TearDown(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Game g;
        Crowd crowd;
        std::string error;
        if (!Boot(g, false, error) || !AddCrowd(crowd, static_cast<int>(state.range(0)), error)) {
            state.SkipWithError(error.c_str());
            TearDownGame(g);
            return;
        }
        for (int i = 0; i < 30; ++i) g.backend->RunFrame();
        state.ResumeTiming();
        engine::Engine::ResetWorld();
        state.PauseTiming();
        TearDownGame(g);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TearDown)->Arg(1000)->Arg(2000)->Arg(3000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
