// Runs the real executable headless, as CI and the automatic player do.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int status;
    std::string output;
};

RunResult Wardwalk(const std::string& args) {
    const fs::path log = fs::temp_directory_path() / ("wardwalk-exe-" + std::to_string(::getpid()) + ".log");
    const std::string cmd = std::string(WARDWALK_EXE) + " " + args + " > " + log.string() + " 2>&1";
    const int raw = std::system(cmd.c_str());
    std::ifstream in(log);
    std::stringstream ss;
    ss << in.rdbuf();
    fs::remove(log);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ss.str()};
}

class Executable : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("wardwalk-exe-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    nlohmann::json Report() const {
        std::ifstream in(dir / "report.json");
        return nlohmann::json::parse(in);
    }
    std::string Common() const {
        return "--headless --seconds 5 --seed 1 --data-dir " + (dir / "data").string() + " --report " +
               (dir / "report.json").string();
    }
};

TEST_F(Executable, BootsIntoTheHospitalAndSavesTheVolumes) {
    const RunResult r = Wardwalk(Common());
    ASSERT_EQ(r.status, 0) << r.output;
    const auto report = Report();
    EXPECT_EQ(report["active_scene"], "Scene_Game");
    EXPECT_GE(report["frames"].get<long>(), 299);
    EXPECT_NEAR(report["game_seconds"].get<double>(), 5.0, 0.02);
    EXPECT_GT(report["boot_ms"].get<double>(), 0.0);
    EXPECT_TRUE(report["counters"].is_object());
    std::ifstream prefs(dir / "data" / "prefs.json");
    std::stringstream ss;
    ss << prefs.rdbuf();
    EXPECT_NE(ss.str().find("SoundMusicVolume"), std::string::npos);
    EXPECT_NE(ss.str().find("SoundEffectVolume"), std::string::npos);
    EXPECT_NE(r.output.find("[StartScene] progress is over 70%!"), std::string::npos) << r.output;
}

TEST_F(Executable, GarbageSaveIsSetAsideAndTheGameStillStarts) {
    fs::create_directories(dir / "data");
    { std::ofstream(dir / "data" / "prefs.json") << "this is not a save {"; }
    const RunResult r = Wardwalk(Common());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(Report()["active_scene"], "Scene_Game");
    bool kept = false;
    for (const auto& e : fs::directory_iterator(dir / "data")) {
        if (e.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0) {
            std::ifstream in(e.path());
            std::string text((std::istreambuf_iterator<char>(in)), {});
            kept = text == "this is not a save {";
        }
    }
    EXPECT_TRUE(kept) << "the unreadable file is kept as it was";
    EXPECT_NE(r.output.find("error"), std::string::npos) << r.output;
}

TEST_F(Executable, BadArgumentsExitTwoWithOneLine) {
    const char* cases[] = {"--seconds abc", "--fps 0", "--no-such-flag", "--seconds 1 --frames 2", "--scenario nope",
                           "--screenshot shot.png", "--replay j.jsonl --seed 3", "--replay j.jsonl --record k.jsonl",
                           "--replay j.jsonl --frames 3", "--replay j.jsonl --scenario queue",
                           "--autoplay --record k.jsonl"};
    for (const char* c : cases) {
        const RunResult r = Wardwalk(std::string("--headless ") + c);
        EXPECT_EQ(r.status, 2) << c << ": " << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << c << ": " << r.output;
    }
}

TEST_F(Executable, MalformedSettingsExitOneNamingTheFileAndField) {
    const fs::path assets = dir / "assets";
    fs::copy(fs::path(WARDWALK_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    std::ifstream in(assets / "settings" / "GameSettings.json");
    auto j = nlohmann::ordered_json::parse(in);
    j["useSave"] = "yes";
    in.close();
    std::ofstream(assets / "settings" / "GameSettings.json") << j.dump(2);
    const std::string cmd = "WARDWALK_ASSETS=" + assets.string() + " " + std::string(WARDWALK_EXE) +
                            " --headless --frames 2 --data-dir " + (dir / "data").string() + " > " +
                            (dir / "out.txt").string() + " 2>&1";
    const int raw = std::system(cmd.c_str());
    std::ifstream out(dir / "out.txt");
    std::string text((std::istreambuf_iterator<char>(out)), {});
    EXPECT_EQ(WEXITSTATUS(raw), 1) << text;
    EXPECT_NE(text.find("GameSettings.json"), std::string::npos) << text;
    EXPECT_NE(text.find("useSave"), std::string::npos) << text;
}

// A run without a limit quits on SIGTERM or SIGINT through the normal path: saved, reported, 0.
TEST_F(Executable, SignalsQuitCleanlyWithTheSaveFlushed) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        fs::remove_all(dir / "data");
        fs::remove(dir / "report.json");
        const std::string data = (dir / "data").string();
        const std::string report = (dir / "report.json").string();
        const char* argv[] = {WARDWALK_EXE, "--headless", "--data-dir", data.c_str(), "--report", report.c_str(), nullptr};
        posix_spawn_file_actions_t io;
        posix_spawn_file_actions_init(&io);
        posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, WARDWALK_EXE, &io, nullptr, const_cast<char* const*>(argv), environ), 0);
        posix_spawn_file_actions_destroy(&io);
        // Let it boot into the hospital; it runs until told otherwise.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        ASSERT_EQ(::kill(pid, sig), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "killed instead of quitting";
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_TRUE(fs::exists(dir / "data" / "prefs.json"));
        ASSERT_TRUE(fs::exists(dir / "report.json"));
        EXPECT_EQ(Report()["active_scene"], "Scene_Game");
    }
}

}  // namespace
