// A run recorded in a real window, with the player walked by synthetic keys and a mouse drag
// through SDL's own event queue and the wall clock's frame times, replays headless in the
// executable (`--headless --replay J --report R`) to the same state digest.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "EngineFixture.h"
#include "avatars/PlayerManager.h"
#include "platform/Input.h"
#include "platform/Transform.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "support/GameRun.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

class ReplayWindowTest : public testing_support::EngineTest {
protected:
    fs::path dir;
    void SetUp() override {
        EngineTest::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dir = fs::temp_directory_path() / ("wardwalk-replay-window-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        testing_support::ForgetTheGame();
        Input::Reset();
        PlayerPrefs::DeleteAll();
        fs::remove_all(dir);
        EngineTest::TearDown();
    }
};

TEST_F(ReplayWindowTest, AWalkRecordedInAWindowReplaysHeadlessToTheSameDigest) {
    const fs::path journal = dir / "window.jsonl";
    auto backend = std::make_unique<SdlBackend>();
    backend->set_pacing(false);  // software GL is slow enough
    testing_support::BootRecorded(*backend, 11, "queue", dir / "data", journal, 480, 270);
    if (HasFatalFailure()) return;
    auto frame = [&] { ASSERT_TRUE(backend->RunFrame()); };
    for (int i = 0; i < 400 && !PlayerManager::GetInstance(); ++i) frame();
    PlayerManager* player = PlayerManager::GetInstance();
    ASSERT_NE(player, nullptr);
    for (int i = 0; i < 20; ++i) frame();
    const glm::vec3 spawn = player->transform()->position();

    // Unpaced frames on an idle machine take a millisecond or two: hold the key for a stretch of
    // real time rather than a count of frames, or the walk is too short to measure.
    const auto holdFor = [&](double seconds) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 40 || (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds &&
                                    i < 5000);
             ++i)
            frame();
    };
    backend->PushKey(Key::W, true);
    holdFor(0.3);
    backend->PushKey(Key::W, false);
    for (int i = 0; i < 5; ++i) frame();
    // A drag on the floor: the floating stick, pulled to the right.
    const int x = backend->windowWidth() / 2, y = backend->windowHeight() * 6 / 10;
    backend->PushMouseMotion(x, y);
    backend->PushMouseButton(x, y, 0, true);
    frame();
    backend->PushMouseMotion(x + 60, y);
    holdFor(0.3);
    backend->PushMouseButton(x + 60, y, 0, false);
    for (int i = 0; i < 30; ++i) frame();
    ASSERT_GT(glm::distance(player->transform()->position(), spawn), 0.5f) << "the player walked";
    const std::string recorded = testing_support::QuitRecorded(*backend);
    backend.reset();

    const fs::path report = dir / "replayed.json";
    const auto r = testing_support::RunWardwalk("--headless --replay " + journal.string() + " --report " + report.string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(testing_support::ReadJsonFile(report).value("state_digest", std::string("none")), recorded);
}

// The executable itself in the window: its report and its replay's report hold one digest.
TEST_F(ReplayWindowTest, TheExecutablesWindowRunAndItsReplayReportOneDigest) {
    const std::string j = (dir / "exe.jsonl").string();
    const auto rec = testing_support::RunWardwalk("--seconds 4 --scenario queue --seed 9 --data-dir " +
                                                  (dir / "d").string() + " --record " + j + " --report " +
                                                  (dir / "rec.json").string());
    ASSERT_EQ(rec.status, 0) << rec.output;
    const auto rep = testing_support::RunWardwalk("--headless --replay " + j + " --report " + (dir / "rep.json").string());
    ASSERT_EQ(rep.status, 0) << rep.output;
    const auto recorded = testing_support::ReadJsonFile(dir / "rec.json");
    EXPECT_EQ(testing_support::ReadJsonFile(dir / "rep.json")["state_digest"], recorded["state_digest"]);
    EXPECT_GT(recorded.value("frames", 0), 60);
}

}  // namespace
