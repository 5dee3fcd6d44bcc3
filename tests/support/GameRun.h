#pragma once
// The whole game in the test's own process, booted the way the executable boots it (seed, data
// folder, assets, scenario, start scene) and recorded into a journal while the test steers it, so
// that the executable's `--replay` can be held against it. Also: running the executable.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "avatars/AvatarManager.h"
#include "hospital/GameEventManager.h"
#include "hospital/RoomManager.h"
#include "avatars/StateDigest.h"
#include "data/SaveManager.h"
#include "framework/GameManager.h"
#include "game/GameScenes.h"
#include "framework/MessageSystem.h"
#include "framework/SceneSplash.h"
#include "hospital/QueueScenario.h"
#include "platform/Backend.h"
#include "platform/Counters.h"
#include "platform/Engine.h"
#include "platform/Journal.h"
#include "platform/PlayerPrefs.h"
#include "platform/Prefab.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Screen.h"

namespace testing_support {

struct ExeResult {
    int status = -1;
    std::string output;
};

// Runs the game's executable with `args` (stdout and stderr together).
inline ExeResult RunWardwalk(const std::string& args) {
    const std::filesystem::path log =
        std::filesystem::temp_directory_path() / ("wardwalk-run-" + std::to_string(::getpid()) + ".log");
    const std::string cmd = std::string(WARDWALK_EXE) + " " + args + " > " + log.string() + " 2>&1";
    const int raw = std::system(cmd.c_str());
    std::ifstream in(log);
    std::stringstream ss;
    ss << in.rdbuf();
    std::filesystem::remove(log);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ss.str()};
}

inline nlohmann::json ReadJsonFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
}

// The game's own reset of everything a run leaves behind in the process.
using wardwalk::ForgetTheGame;

// Boots the game into `backend` (not yet initialised) as main() does, recording into `journal`.
// Frames are then the test's: backend.RunFrame(), with input written by the test (headless) or
// pushed through the window's event queue.
inline void BootRecorded(engine::Backend& backend, std::uint64_t seed, const std::string& scenario,
                         const std::filesystem::path& dataDir, const std::filesystem::path& journal,
                         int width = 1280, int height = 720) {
    ForgetTheGame();
    engine::Random::InitState(seed);
    engine::JournalStart start;
    start.seed = seed;
    start.scenario = scenario;
    std::string error;
    ASSERT_TRUE(engine::Journal::ReadStartingPrefs(dataDir, &start, &error)) << error;
    engine::PlayerPrefs::Open(dataDir);
    ASSERT_TRUE(wardwalk::LoadGameAssets(&error)) << error;
    QueueScenario::set_enabled(scenario == "queue");
    wardwalk::RegisterGameContent();
    engine::BackendOptions options;
    options.width = width;
    options.height = height;
    ASSERT_TRUE(backend.Init(options, &error)) << error;
    start.dpi = engine::Screen::dpi();
    ASSERT_TRUE(engine::Journal::StartRecording(journal, start, &error)) << error;
    engine::SceneManager::LoadScene(wardwalk::kStartScene);
}

// Quits as main() does and gives the state digest the executable's report would hold.
inline std::string QuitRecorded(engine::Backend& backend) {
    engine::Engine::ApplicationQuit();
    backend.Shutdown();
    std::string error;
    EXPECT_TRUE(engine::Journal::StopRecording(&error)) << error;
    return StateDigest();
}

}  // namespace testing_support
