// Runs the real executable headless, as CI and the automatic player do.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/PlayerPrefs.h"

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
    const RunResult r = Wardwalk(Common() + " --verbose");
    ASSERT_EQ(r.status, 0) << r.output;
    const auto report = Report();
    EXPECT_EQ(report["active_scene"], "Scene_Game");
    EXPECT_GE(report["frames"].get<long>(), 299);
    EXPECT_NEAR(report["game_seconds"].get<double>(), 5.0, 0.02);
    EXPECT_GT(report["boot_ms"].get<double>(), 0.0);
    // The frame loop's wall time and its rate: frames over wall seconds.
    const double wall = report["wall_seconds"].get<double>();
    EXPECT_GT(wall, 0.0);
    EXPECT_NEAR(report["frames_per_second"].get<double>() * wall, report["frames"].get<double>(), 0.5);
    EXPECT_TRUE(report["counters"].is_object());
    std::ifstream prefs(dir / "data" / "prefs.json");
    std::stringstream ss;
    ss << prefs.rdbuf();
    EXPECT_NE(ss.str().find("SoundMusicVolume"), std::string::npos);
    EXPECT_NE(ss.str().find("SoundEffectVolume"), std::string::npos);
    EXPECT_NE(r.output.find("[StartScene] progress is over 70%!"), std::string::npos) << r.output;
}

// A volume the player set is in prefs.json; a start of the real program applies the framework
// settings' volumes only where none is stored, so it finds the player's volumes still there.
TEST_F(Executable, AStartKeepsTheVolumesThePlayerSet) {
    engine::PlayerPrefs::Open(dir / "data");
    engine::PlayerPrefs::DeleteAll();
    engine::PlayerPrefs::SetFloat("SoundMusicVolume", 0.3f);
    engine::PlayerPrefs::SetFloat("SoundEffectVolume", 0.0f);
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    const RunResult r = Wardwalk(Common());
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_TRUE(engine::PlayerPrefs::Open(dir / "data"));
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("SoundMusicVolume", -1), 0.3f);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("SoundEffectVolume", -1), 0.0f);
    engine::PlayerPrefs::DeleteAll();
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

// What used to crash or hang every start: a prefs.json nested 80,000 arrays deep (the stack ran
// out before the file could be set aside), a FIFO (the start blocked for ever), a folder. Each is
// set aside and the game starts from the backup beside it.
TEST_F(Executable, AnUnreadablePrefsFileIsSetAsideAndTheBackupUsed) {
    const fs::path data = dir / "data";
    const std::string entries = R"({"marker":{"type":"string","value":"from the backup"}})";
    const std::string backup = R"({"format":1,"checksum":")" + engine::PlayerPrefs::Checksum(entries) +
                               R"(","entries":)" + entries + "}\n";
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"nested 80,000 deep",
         [](const fs::path& p) {
             const std::size_t n = 80000;
             std::ofstream(p) << R"({"format":1,"checksum":"0","entries":{"a":)" << std::string(n, '[')
                              << std::string(n, ']') << "}}";
         }},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data);
        fs::create_directories(data);
        std::ofstream(data / "prefs.json.bak") << backup;
        c.make(data / "prefs.json");
        const RunResult r = Wardwalk("--headless --frames 30 --data-dir " + data.string());
        ASSERT_EQ(r.status, 0) << r.output;
        int aside = 0;
        for (const auto& e : fs::directory_iterator(data))
            aside += e.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0 ? 1 : 0;
        EXPECT_EQ(aside, 1);
        std::ifstream in(data / "prefs.json");
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(text.find("from the backup"), std::string::npos) << text.substr(0, 300);
    }
}

TEST_F(Executable, BadArgumentsExitTwoWithOneLine) {
    const char* cases[] = {"--seconds abc", "--fps 0", "--no-such-flag", "--seconds 1 --frames 2", "--scenario nope",
                           "--screenshot shot.png", "--replay j.jsonl --seed 3", "--replay j.jsonl --record k.jsonl",
                           "--replay j.jsonl --frames 3", "--replay j.jsonl --scenario queue",
                           "--autoplay --record k.jsonl", "--window 1920x1080", "--window 12x3"};
    for (const char* c : cases) {
        const RunResult r = Wardwalk(std::string("--headless ") + c);
        EXPECT_EQ(r.status, 2) << c << ": " << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << c << ": " << r.output;
    }
}

// A player's terminal shows info and above; the debug lines (the bus, the loader) only on request.
TEST_F(Executable, TheTerminalShowsDebugLinesOnlyWhenAsked) {
    struct Case {
        const char* env;
        const char* args;
        bool debug;
    } cases[] = {
        {"", "", false},
        {"", " --verbose", true},
        {"WARDWALK_LOG=debug ", "", true},
        {"WARDWALK_LOG=DEBUG ", "", true},
        {"WARDWALK_LOG=info ", "", false},
        {"WARDWALK_LOG=debug ", " --verbose", true},
        {"WARDWALK_LOG=error ", " --verbose", true},  // the command line wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.env) + "|" + c.args);
        const std::string cmd = std::string("env ") + c.env + WARDWALK_EXE + " " + Common() + c.args + " > " +
                                (dir / "out.txt").string() + " 2>&1";
        const int raw = std::system(cmd.c_str());
        std::ifstream out(dir / "out.txt");
        const std::string text((std::istreambuf_iterator<char>(out)), {});
        ASSERT_EQ(WEXITSTATUS(raw), 0) << text;
        EXPECT_EQ(text.find("[debug]") != std::string::npos, c.debug) << text;
        EXPECT_EQ(text.find("[MessageSystem]") != std::string::npos, c.debug) << text;
        // The start-up line that says where the game is saved is one a player sees.
        EXPECT_NE(text.find("[info] Data folder: " + (dir / "data").string()), std::string::npos) << text;
    }
    // An unknown level is named, and the game goes on at info.
    const std::string cmd = std::string("WARDWALK_LOG=chatty ") + WARDWALK_EXE + " " + Common() + " > " +
                            (dir / "out.txt").string() + " 2>&1";
    const int raw = std::system(cmd.c_str());
    std::ifstream out(dir / "out.txt");
    const std::string text((std::istreambuf_iterator<char>(out)), {});
    EXPECT_EQ(WEXITSTATUS(raw), 0) << text;
    EXPECT_NE(text.find("WARDWALK_LOG: unknown level \"chatty\""), std::string::npos) << text;
    EXPECT_EQ(text.find("[debug]"), std::string::npos) << text;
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

// A run without a limit quits on SIGTERM, SIGINT or SIGHUP (the terminal closed) through the
// normal path: saved, reported, 0. Started to outlive its terminal (SIGHUP ignored, as nohup
// does), it goes on at SIGHUP and quits at the next SIGTERM.
TEST_F(Executable, SignalsQuitCleanlyWithTheSaveFlushed) {
    struct Case {
        int sig;
        bool hupIgnored;
    } cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}, {SIGHUP, true}};
    for (const Case& c : cases) {
        const int sig = c.sig;
        SCOPED_TRACE(std::to_string(sig) + (c.hupIgnored ? " with SIGHUP ignored" : ""));
        fs::remove_all(dir / "data");
        fs::remove(dir / "report.json");
        const std::string data = (dir / "data").string();
        const std::string report = (dir / "report.json").string();
        const std::string log = (dir / "run.log").string();
        const char* argv[] = {WARDWALK_EXE, "--headless", "--verbose", "--data-dir", data.c_str(), "--report", report.c_str(), nullptr};
        posix_spawn_file_actions_t io;
        posix_spawn_file_actions_init(&io);
        posix_spawn_file_actions_addopen(&io, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&io, 1, 2);
        // The child starts with the signals at their defaults whatever this process has (or with
        // SIGHUP ignored, for the nohup case).
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int s : {SIGTERM, SIGINT, SIGHUP})
            if (!(c.hupIgnored && s == SIGHUP)) sigaddset(&defaults, s);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
        struct sigaction ignore {}, before {};
        ignore.sa_handler = SIG_IGN;
        if (c.hupIgnored) ::sigaction(SIGHUP, &ignore, &before);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, WARDWALK_EXE, &io, &attr, const_cast<char* const*>(argv), environ);
        if (c.hupIgnored) ::sigaction(SIGHUP, &before, nullptr);
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&io);
        ASSERT_EQ(spawned, 0);
        // Let it boot into the hospital (the start scene's loader says when it has done, a few
        // frames before the switch); it runs until told otherwise. Waiting on the log rather than
        // a fixed time keeps the test sound on a loaded machine.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(log);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (text.find("progress is 1") != std::string::npos) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_EQ(::kill(pid, sig), 0);
        if (c.hupIgnored) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), 0) << "quit on an ignored SIGHUP";
            ASSERT_EQ(::kill(pid, SIGTERM), 0);
        }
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
