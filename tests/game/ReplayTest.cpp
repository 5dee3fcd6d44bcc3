// A run replays exactly: recorded while the player walks (keys and a drag on the floating stick)
// and the queue runs, the executable's `--replay` ends with the very state the run ended with,
// compared by the report's state digest; the seed alone changes it, and so does the input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "EngineFixture.h"
#include "avatars/AvatarManager.h"
#include "avatars/PlayerManager.h"
#include "data/SaveManager.h"
#include "platform/Json.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "support/GameRun.h"

namespace fs = std::filesystem;
using engine::Input;
using engine::Key;
using testing_support::RunWardwalk;

namespace {

class Replay : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("wardwalk-replay-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::Log::SetConsole(false);
        engine::Log::StartCapture();
    }
    void TearDown() override {
        testing_support::ForgetTheGame();
        Input::Reset();
        engine::PlayerPrefs::DeleteAll();
        engine::Log::StopCapture();
        fs::remove_all(dir);
    }
    std::string ReplayDigest(const fs::path& journal, const std::string& name) {
        const fs::path report = dir / (name + ".json");
        const auto r = RunWardwalk("--headless --replay " + journal.string() + " --report " + report.string());
        EXPECT_EQ(r.status, 0) << r.output;
        return testing_support::ReadJsonFile(report).value("state_digest", std::string("none"));
    }
    static std::vector<std::string> Lines(const fs::path& file) {
        std::ifstream in(file);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
};

void Hold(std::initializer_list<Key> keys) {
    auto& s = Input::Mutable();
    s.keys = {};
    for (Key k : keys) s.keys[static_cast<size_t>(k)] = true;
}

// In this process, headless: boot, let the queue fill, walk north by key, east by a drag on the
// floor, and on while customers keep coming; the replay of its journal ends in the same state.
TEST_F(Replay, ARecordedWalkThroughTheRunningQueueReplaysToTheSameDigest) {
    const fs::path journal = dir / "walk.jsonl";
    std::unique_ptr<engine::Backend> backend = engine::MakeHeadlessBackend();
    testing_support::BootRecorded(*backend, 5, "queue", dir / "data", journal);
    if (HasFatalFailure()) return;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(backend->RunFrame());
    };
    frames(600);
    PlayerManager* player = PlayerManager::GetInstance();
    ASSERT_NE(player, nullptr);
    const glm::vec3 spawn = player->transform()->position();

    Hold({Key::W});
    frames(90);
    Hold({});
    frames(30);
    // A drag on the floor: press, pull right, hold, let go.
    auto& s = Input::Mutable();
    s.mouse = {640, 300};
    s.held[0] = s.down[0] = true;
    frames(1);
    s.mouseDelta = {60, 0};
    s.mouse = {700, 300};
    frames(90);
    s.held[0] = false;
    s.up[0] = true;
    frames(1800);
    ASSERT_GT(glm::distance(player->transform()->position(), spawn), 1.0f) << "the player walked";
    ASSERT_GT(AvatarManager::GetInstance()->liveCount(), 0) << "customers are in the hospital";
    // The rooms have earned by now: the cash on their stacks is in the save, so the digest holds it.
    int stacked = 0;
    for (const char* key : {"G.room.receptionDesk", "G.room.dentalRoom1"})
        if (auto record = SaveManager::Load(key))
            if (auto v = engine::json::Parse(*record); v && v->is_object() && (*v)["cashInStack"].is_number_integer())
                stacked += (*v)["cashInStack"].get<int>();
    ASSERT_GT(stacked, 0) << "treated patients left cash on the stacks";
    const std::string recorded = testing_support::QuitRecorded(*backend);

    EXPECT_EQ(ReplayDigest(journal, "a"), recorded);
    EXPECT_EQ(ReplayDigest(journal, "b"), recorded) << "the same journal twice";

    // Without the walk (the key presses taken out of the journal) the run ends elsewhere.
    std::vector<std::string> lines = Lines(journal);
    std::ofstream out(dir / "nowalk.jsonl");
    for (const std::string& line : lines) {
        std::string l = line;
        for (const char* member : {",\"keys\":1", ",\"keys\":0"})
            if (auto at = l.find(member); at != std::string::npos) l.erase(at, std::string(member).size());
        out << l << "\n";
    }
    out.close();
    EXPECT_NE(ReplayDigest(dir / "nowalk.jsonl", "c"), recorded);
}

// The seed is all a run without input depends on: the same seed twice, the same digest; another
// seed, another one; and a recorded run replays to its own report's digest.
TEST_F(Replay, TheSeedDecidesTheDigestAndARecordingReplaysToItsReport) {
    auto run = [&](int seed, const std::string& name, const std::string& extra = "") {
        const fs::path report = dir / (name + ".json");
        const auto r = RunWardwalk("--headless --scenario queue --seconds 120 --seed " + std::to_string(seed) +
                                   " --data-dir " + (dir / name).string() + " --report " + report.string() + extra);
        EXPECT_EQ(r.status, 0) << r.output;
        return testing_support::ReadJsonFile(report).value("state_digest", std::string("none"));
    };
    const std::string a = run(5, "a", " --record " + (dir / "a.jsonl").string());
    const std::string b = run(5, "b");
    const std::string c = run(6, "c");
    EXPECT_EQ(a.rfind("fnv1a64:", 0), 0u) << a;
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(ReplayDigest(dir / "a.jsonl", "replayed"), a);
}

// A replay starts from the save the recorded run started from, in a folder of its own: the
// player's own save is neither read nor written.
TEST_F(Replay, AReplayStartsFromTheRecordedSaveAndLeavesOthersAlone) {
    const fs::path data = (dir / "data").string();
    // A first run makes a save; the second, recorded, starts from it and changes it.
    ASSERT_EQ(RunWardwalk("--headless --scenario queue --seconds 30 --seed 3 --data-dir " + data.string()).status, 0);
    const auto r = RunWardwalk("--headless --scenario queue --seconds 30 --seed 4 --data-dir " + data.string() +
                               " --record " + (dir / "j.jsonl").string() + " --report " + (dir / "rec.json").string());
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream before(data / "prefs.json");
    const std::string saved((std::istreambuf_iterator<char>(before)), {});

    EXPECT_EQ(ReplayDigest(dir / "j.jsonl", "rep"), testing_support::ReadJsonFile(dir / "rec.json")["state_digest"]);
    std::ifstream after(data / "prefs.json");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), saved) << "the replay wrote into the save";

    // Given a folder, the replay keeps its save there; a folder holding a save is refused.
    const fs::path kept = dir / "kept";
    auto k = RunWardwalk("--replay " + (dir / "j.jsonl").string() + " --data-dir " + kept.string());
    EXPECT_EQ(k.status, 0) << k.output;
    EXPECT_TRUE(fs::exists(kept / "prefs.json"));
    k = RunWardwalk("--replay " + (dir / "j.jsonl").string() + " --data-dir " + kept.string());
    EXPECT_EQ(k.status, 2) << k.output;
    EXPECT_NE(k.output.find(kept.string()), std::string::npos) << k.output;
}

// A journal that cannot be read or written stops the executable with one line naming the file,
// exit status 1; a journal cut short still replays, saying so.
TEST_F(Replay, JournalFaultsNameTheFileAndExitOne) {
    const fs::path bad = dir / "bad.jsonl";
    std::ofstream(bad) << "{\"wardwalk_journal\":1,\"seed\":[[[[[[1]]]]]]}\n";
    auto r = RunWardwalk("--replay " + bad.string());
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(bad.string()), std::string::npos) << r.output;

    r = RunWardwalk("--headless --frames 3 --record " + (dir / "no" / "folder" / "j.jsonl").string() + " --data-dir " +
                    (dir / "d").string());
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("no/folder/j.jsonl"), std::string::npos) << r.output;

    // Recorded, then cut as a crash would cut it: the closing line and half a frame gone.
    const fs::path j = dir / "j.jsonl";
    ASSERT_EQ(RunWardwalk("--headless --frames 120 --seed 2 --data-dir " + (dir / "d2").string() + " --record " +
                          j.string()).status, 0);
    std::vector<std::string> lines = Lines(j);
    ASSERT_EQ(lines.size(), 122u);
    std::ofstream cut(dir / "cut.jsonl");
    for (size_t i = 0; i + 2 < lines.size(); ++i) cut << lines[i] << "\n";
    cut << lines[lines.size() - 2].substr(0, 10);
    cut.close();
    const fs::path report = dir / "cut.json";
    r = RunWardwalk("--replay " + (dir / "cut.jsonl").string() + " --report " + report.string());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("was cut short; replaying its 119 frames"), std::string::npos) << r.output;
    EXPECT_EQ(testing_support::ReadJsonFile(report).value("frames", 0), 119);
}

}  // namespace
