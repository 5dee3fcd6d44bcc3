// The analytics log: whole JSON lines, rotation, and what a crash in the middle of a write leaves.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/AnalyticsLog.h"

namespace fs = std::filesystem;
using engine::AnalyticsLog;
using engine::DependencyStatus;

namespace {

class AnalyticsLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("wardwalk-analytics-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the readiness check and waits for its answer; returns the status and the answering thread.
    static std::pair<DependencyStatus, std::thread::id> Check(AnalyticsLog& log) {
        std::promise<std::pair<DependencyStatus, std::thread::id>> answer;
        auto got = answer.get_future();
        log.CheckAndFixDependenciesAsync([&](DependencyStatus s) { answer.set_value({s, std::this_thread::get_id()}); });
        return got.get();
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    fs::path dir;
};

TEST_F(AnalyticsLogTest, TheCheckAnswersOnItsOwnThreadAndLinesAreJsonObjects) {
    AnalyticsLog log(dir, "00000000000000ab");
    EXPECT_EQ(log.DefaultApp(), nullptr);
    log.LogEvent("before the check");
    const auto [status, thread] = Check(log);
    EXPECT_EQ(status, DependencyStatus::available);
    EXPECT_NE(thread, std::this_thread::get_id());
    ASSERT_NE(log.DefaultApp(), nullptr);
    log.LogEvent("login");
    log.LogEvent("ad_rewarded_success");
    log.LogEvent("quote \" and \\ and \n newline");

    const auto lines = engine::ReadAnalyticsLog(dir / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u) << Read(dir / "analytics.jsonl");
    EXPECT_EQ(lines[0]["event"], "login");
    EXPECT_EQ(lines[1]["event"], "ad_rewarded_success");
    EXPECT_EQ(lines[2]["event"], "quote \" and \\ and \n newline");
    for (const auto& l : lines) {
        EXPECT_EQ(l["session"], "00000000000000ab");
        const std::string t = l["time"];
        EXPECT_EQ(t.size(), 24u) << t;  // 2026-12-24T23:45:01.123Z
        EXPECT_EQ(t.back(), 'Z');
    }
}

TEST_F(AnalyticsLogTest, ANewSessionAppendsUnderItsOwnId) {
    {
        AnalyticsLog first(dir);
        Check(first);
        first.LogEvent("login");
    }
    AnalyticsLog second(dir);
    Check(second);
    second.LogEvent("login");
    const auto lines = engine::ReadAnalyticsLog(dir / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0]["session"], lines[1]["session"]);
    EXPECT_EQ(second.sessionId().size(), 16u);
}

TEST_F(AnalyticsLogTest, AFolderThatCannotBeWrittenIsUnavailable) {
    fs::create_directories(dir);
    std::ofstream(dir / "file") << "x";
    AnalyticsLog log(dir / "file" / "below");
    EXPECT_EQ(Check(log).first, DependencyStatus::unavailableOther);
    EXPECT_EQ(log.DefaultApp(), nullptr);
    log.LogEvent("dropped");
}

TEST_F(AnalyticsLogTest, RotatesPastItsSizeKeepingThreeFiles) {
    const std::string line = AnalyticsLog::FormatLine("2026-12-24T23:45:01.123Z", "00000000000000ab", "event_0000");
    const std::uintmax_t maxBytes = line.size() * 10;  // ten lines a file
    AnalyticsLog log(dir, "00000000000000ab", maxBytes);
    Check(log);
    for (int i = 0; i < 45; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "event_%04d", i);
        log.LogEvent(name);
    }
    EXPECT_FALSE(fs::exists(dir / "analytics.jsonl.3"));
    std::vector<std::string> seen;
    for (int i = 2; i >= 0; --i) {
        const fs::path p = log.RotatedPath(i);
        ASSERT_TRUE(fs::exists(p)) << p;
        EXPECT_LE(fs::file_size(p), maxBytes) << p;
        for (const auto& l : engine::ReadAnalyticsLog(p)) seen.push_back(l["event"]);
    }
    // The newest lines survive in order: .2 holds 20..29, .1 30..39, the file 40..44.
    ASSERT_EQ(seen.size(), 25u);
    EXPECT_EQ(seen.front(), "event_0020");
    EXPECT_EQ(seen.back(), "event_0044");
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LT(seen[i - 1], seen[i]);
}

TEST_F(AnalyticsLogTest, ATornLastLineIsDroppedByTheReaderAndTrimmedBeforeTheNextWrite) {
    fs::create_directories(dir);
    const fs::path file = dir / "analytics.jsonl";
    const std::string whole = AnalyticsLog::FormatLine("2026-12-24T23:45:01.123Z", "00000000000000ab", "login");
    {
        std::ofstream out(file, std::ios::binary);
        out << whole << whole.substr(0, 30);  // the second write was cut short
    }
    EXPECT_EQ(engine::ReadAnalyticsLog(file).size(), 1u);

    AnalyticsLog log(dir);
    Check(log);
    log.LogEvent("next");
    const std::string text = Read(file);
    EXPECT_EQ(text.substr(0, whole.size()), whole);
    const auto lines = engine::ReadAnalyticsLog(file);
    ASSERT_EQ(lines.size(), 2u) << text;
    EXPECT_EQ(lines[1]["event"], "next");
    EXPECT_EQ(text.back(), '\n');
}

TEST_F(AnalyticsLogTest, AProcessKilledWhileWritingLeavesOnlyWholeLines) {
    fs::create_directories(dir);
    const fs::path file = dir / "analytics.jsonl";
    for (int round = 0; round < 3; ++round) {
        // Each round on a file of its own, which the writer keeps below what the reader takes in
        // (16 MB): a fast machine writes that much within the rounds' milliseconds.
        fs::remove(file);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A busy writer with long lines, killed at a moment it does not choose.
            AnalyticsLog log(dir, {}, 1u << 30);
            std::promise<void> ready;
            log.CheckAndFixDependenciesAsync([&](DependencyStatus) { ready.set_value(); });
            ready.get_future().wait();
            const std::string name(500, 'x');
            for (int i = 0; i < 25000; ++i) log.LogEvent(name);
            for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        // Killed while it writes: once it has begun (a loaded machine may take a while to start
        // the child), after a few more milliseconds.
        std::error_code ec;
        const std::uintmax_t before = fs::exists(file, ec) ? fs::file_size(file, ec) : 0;
        for (int i = 0; i < 500; ++i) {
            if (fs::exists(file, ec) && fs::file_size(file, ec) > before) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10 + 10 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string text = Read(file);
        ASSERT_FALSE(text.empty());
        const auto lines = engine::ReadAnalyticsLog(file);
        const std::size_t newlines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        EXPECT_EQ(lines.size(), newlines) << "every whole line parses, a torn last one is dropped";
        // A kill can stop the kernel's write between two pages, so the tail may be torn; the next
        // run cuts it off before it appends, and the log reads whole again.
        AnalyticsLog next(dir, "00000000000000ab", 1u << 30);
        Check(next);
        next.LogEvent("after");
        const std::string again = Read(file);
        EXPECT_EQ(again.back(), '\n');
        const auto relines = engine::ReadAnalyticsLog(file);
        ASSERT_EQ(relines.size(), newlines + 1);
        EXPECT_EQ(relines.back()["event"], "after");
    }
}

}  // namespace
