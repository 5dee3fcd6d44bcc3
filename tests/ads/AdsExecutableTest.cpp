// The real executable, headless: the analytics log of a run holds the login and every advert
// event, one JSON object a line; --no-analytics leaves no log at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "ads/AdsServices.h"
#include "platform/AnalyticsLog.h"
#include "platform/PlayerPrefs.h"

namespace fs = std::filesystem;

namespace {

// Runs the built program as a child process on a data directory of its own and judges it by its
// exit code and the files it leaves there.
class AdsExecutable : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep parallel runs and neighbouring tests out of each other's
        // directory.
        dir = fs::temp_directory_path() / ("wardwalk-ads-exe-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    int Run(const std::string& args) {
        // Both output streams go to a file in the data directory, so they are removed with it.
        const std::string cmd = std::string(WARDWALK_EXE) + " --headless --data-dir " + dir.string() + " " + args +
                                " > " + (dir / "out.log").string() + " 2>&1";
        const int raw = std::system(cmd.c_str());
        // A run ended by a signal gives -1, so it cannot pass for exit code 0.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const auto& line : engine::ReadAnalyticsLog(dir / "analytics.jsonl")) out.push_back(line["event"]);
        return out;
    }
    fs::path dir;
};

TEST_F(AdsExecutable, TheLogHoldsTheLoginAndTheAdvertsOfTheRun) {
    ASSERT_EQ(Run("--seconds 200 --seed 3 --scenario ads"), 0);
    std::ifstream in(dir / "analytics.jsonl");
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) ++lines;
    const auto events = Events();
    // Raw lines are counted separately, so a line the reader did not return would show as a
    // difference.
    EXPECT_EQ(static_cast<int>(events.size()), lines) << "every line is one JSON object";
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "login");
    for (const char* e : {"ad_rewarded_success", "ad_Interstitial_success", "ad_Interstitial_play"})
        EXPECT_NE(std::find(events.begin(), events.end(), e), events.end()) << e;
}

TEST_F(AdsExecutable, NoAnalyticsWritesNoLog) {
    ASSERT_EQ(Run("--seconds 5 --no-analytics"), 0);
    EXPECT_FALSE(fs::exists(dir / "analytics.jsonl"));
    // Shows that the run did reach its data directory, so the absent log comes from the switch.
    EXPECT_TRUE(fs::exists(dir / "prefs.json"));
}

TEST_F(AdsExecutable, ThePreferenceSwitchesAnalyticsOffToo) {
    // Switched off in the stored preferences, as a settings screen would.
    engine::PlayerPrefs::Open(dir);
    engine::PlayerPrefs::SetInt(kAnalyticsPreference, 0);
    // Must be on disk before the launch: the child shares no memory with this process.
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    ASSERT_EQ(Run("--seconds 5"), 0);
    EXPECT_FALSE(fs::exists(dir / "analytics.jsonl"));
    // Clears the setting from this process's store before later tests use it.
    engine::PlayerPrefs::DeleteAll();
}

}  // namespace
