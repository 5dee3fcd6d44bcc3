// The log's levels: what reaches the console at which setting, and that the capture keeps all.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Log.h"

namespace {

using engine::Log;
using engine::LogLevel;

// The log's settings belong to the whole process, so the fixture saves the console level and puts
// it back, which keeps one test from changing what another sees.
class LogConsole : public ::testing::Test {
protected:
    void SetUp() override {
        before = Log::minimumConsoleLevel();
        Log::SetConsole(true);
        Log::StartCapture();
    }
    void TearDown() override {
        Log::SetMinimumConsoleLevel(before);
        Log::SetConsole(false);
        Log::StopCapture();
    }
    // What the console shows of one line at each level.
    static std::string WriteAll() {
        ::testing::internal::CaptureStderr();
        Log::Debug("line-debug");
        Log::Info("line-info");
        Log::Warning("line-warning");
        Log::Error("line-error");
        // Pushes out what is still buffered, so that the captured text holds every line written
        // before it is read.
        std::fflush(stderr);
        return ::testing::internal::GetCapturedStderr();
    }
    LogLevel before = LogLevel::info;
};

TEST_F(LogConsole, ShowsTheChosenLevelAndAboveAndCapturesEverything) {
    // The four flags say whether a line of that level is expected on the console when the minimum
    // is set to the first member.
    struct Case {
        LogLevel minimum;
        bool debug, info, warning, error;
    } cases[] = {
        {LogLevel::debug, true, true, true, true},
        {LogLevel::info, false, true, true, true},
        {LogLevel::warning, false, false, true, true},
        {LogLevel::error, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.minimum));
        Log::SetMinimumConsoleLevel(c.minimum);
        // The capture is emptied for each setting, because the count below expects exactly the
        // four lines of one WriteAll.
        Log::ClearCapture();
        const std::string out = WriteAll();
        EXPECT_EQ(out.find("[debug] line-debug") != std::string::npos, c.debug) << out;
        EXPECT_EQ(out.find("[info] line-info") != std::string::npos, c.info) << out;
        EXPECT_EQ(out.find("[warning] line-warning") != std::string::npos, c.warning) << out;
        EXPECT_EQ(out.find("[error] line-error") != std::string::npos, c.error) << out;
        // Tests read the capture whatever the console shows.
        EXPECT_EQ(Log::Captured().size(), 4u);
        EXPECT_TRUE(Log::Contains("line-debug", LogLevel::debug));
        EXPECT_TRUE(Log::Contains("line-info", LogLevel::info));
    }
    // With the console off even the error line must stay away, whatever the minimum level.
    Log::SetConsole(false);
    EXPECT_TRUE(WriteAll().empty());
}

// Callers skip building a line's text when Writes says nobody reads it, so Writes must be true
// whenever the line would reach the capture, the console or the counts, and false otherwise.
TEST(LogWrites, IsTrueExactlyWhenALineGoesSomewhere) {
    // The first three members are the log's settings, level is the line asked about, and writes is
    // the expected answer.
    struct Case {
        bool console;
        LogLevel minConsole;
        bool capture;
        LogLevel level;
        bool writes;
    };
    const Case cases[] = {
        {false, LogLevel::info, false, LogLevel::debug, false},
        {false, LogLevel::info, false, LogLevel::info, false},
        {false, LogLevel::debug, false, LogLevel::debug, false},  // the console is off
        {true, LogLevel::info, false, LogLevel::debug, false},
        {true, LogLevel::info, false, LogLevel::info, true},
        {true, LogLevel::debug, false, LogLevel::debug, true},
        {true, LogLevel::error, false, LogLevel::info, false},
        {false, LogLevel::info, true, LogLevel::debug, true},  // the capture keeps every level
        {false, LogLevel::error, false, LogLevel::warning, true},  // warnings are always counted
        {false, LogLevel::error, false, LogLevel::error, true},
    };
    // This test has no fixture, so it keeps the old level itself and restores it at the end.
    const LogLevel before = Log::minimumConsoleLevel();
    for (const Case& c : cases) {
        Log::SetConsole(c.console);
        Log::SetMinimumConsoleLevel(c.minConsole);
        // Both branches are needed: the capture state left by the previous case would otherwise
        // carry over and change the answer.
        if (c.capture) Log::StartCapture();
        else Log::StopCapture();
        EXPECT_EQ(Log::Writes(c.level), c.writes)
            << "console " << c.console << " from " << static_cast<int>(c.minConsole) << ", capture " << c.capture
            << ", level " << static_cast<int>(c.level);
    }
    // Each setting undone turns the answer back.
    Log::StartCapture();
    Log::StopCapture();
    Log::SetConsole(true);
    Log::SetMinimumConsoleLevel(LogLevel::debug);
    // The capture is stopped again by now, so this answer rests on the console and its level
    // alone, and raising the minimum to info must turn it to false.
    EXPECT_TRUE(Log::Writes(LogLevel::debug));
    Log::SetMinimumConsoleLevel(LogLevel::info);
    EXPECT_FALSE(Log::Writes(LogLevel::debug));
    Log::SetMinimumConsoleLevel(before);
    Log::SetConsole(false);
}

TEST(LogLevelNames, ReadsTheFourNamesInAnyCaseAndNothingElse) {
    // "warn" is a second spelling of "warning". A trailing blank or a digit is refused instead of
    // being trimmed or read as a level number.
    struct Case {
        const char* name;
        std::optional<LogLevel> level;
    } cases[] = {
        {"debug", LogLevel::debug}, {"DEBUG", LogLevel::debug}, {"Info", LogLevel::info},
        {"warning", LogLevel::warning}, {"warn", LogLevel::warning}, {"error", LogLevel::error},
        {"", std::nullopt}, {"verbose", std::nullopt}, {"debug ", std::nullopt}, {"2", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Log::LevelFromName(c.name), c.level) << '"' << c.name << '"';
}

// Warnings and errors are counted by template (numbers as '#'), per level; debug and info lines
// are not counted, and past the template limit new kinds count together.
TEST(LogRepeats, CountsWarningsAndErrorsByTemplateAndLevel) {
    Log::SetConsole(false);
    // Counts from earlier tests in the same process would otherwise add to these.
    Log::ResetRepeats();
    // The two warnings differ only in their numbers and fall under one template. The error has the
    // same template but another level, so it is counted apart.
    Log::Warning("stack 3 holds 120 bills");
    Log::Warning("stack 12 holds 7 bills");
    Log::Error("stack 4 holds 9 bills");
    Log::Info("stack 5 holds 1 bills");
    Log::Debug("stack 6 holds 1 bills");
    Log::Warning("no room for patient 3");
    const auto repeats = Log::Repeats();
    // The three entries are the stack template as a warning, the same as an error, and the "no
    // room" warning. The info and debug lines add none.
    ASSERT_EQ(repeats.size(), 3u);
    EXPECT_EQ(repeats[0].templateText, "stack # holds # bills");
    EXPECT_EQ(repeats[0].level, LogLevel::warning);
    EXPECT_EQ(repeats[0].count, 2);
    // Only the stack warning was logged twice. Its template starts with s, which tells it from the
    // "no room" warning.
    for (const auto& r : repeats) EXPECT_EQ(r.count, r.level == LogLevel::warning && r.templateText[0] == 's' ? 2 : 1);
    // A run of digits becomes one mark whatever its length, so 0007 gives a single #, while the
    // dot in 1.25 splits it into two runs.
    EXPECT_EQ(Log::TemplateOf("v1.25 at 0007"), "v#.# at #");
    EXPECT_EQ(Log::TemplateOf(""), "");

    Log::ResetRepeats();
    // Numbers collapse to #, so the letters have to make each template different. The x's follow i
    // % 7 and the y's i / 7, a pair that differs for every i: 9 gives three x's and one y, "kind
    // xxx#y".
    for (std::size_t i = 0; i < Log::kMaxTemplates + 5; ++i) Log::Error("kind " + std::string(1 + i % 7, 'x') + std::to_string(i) + std::string(i / 7, 'y'));
    const auto capped = Log::Repeats();
    // The five kinds past the limit share one extra entry, so the list holds one more than the
    // limit and that entry has a count of 5.
    EXPECT_EQ(capped.size(), Log::kMaxTemplates + 1);
    EXPECT_EQ(capped[0].templateText, "(other)");
    EXPECT_EQ(capped[0].count, 5);
    Log::ResetRepeats();
}

// Picture workers log while the main thread does: every line reaches the console whole, once, and
// the capture and the warning counts keep them all.
TEST_F(LogConsole, LinesFromManyThreadsAreWrittenWholeAndNoneIsLost) {
    // Debug must be let through, since two thirds of the lines below are debug lines and are
    // looked for on the console.
    Log::SetMinimumConsoleLevel(LogLevel::debug);
    Log::ResetRepeats();
    constexpr int kThreads = 6, kLines = 300;
    ::testing::internal::CaptureStderr();
    {
        // The inner scope ends after the joins, so the workers are finished before the console
        // text is fetched.
        std::vector<std::thread> workers;
        for (int t = 0; t < kThreads; ++t)
            workers.emplace_back([t] {
                for (int i = 0; i < kLines; ++i) {
                    const std::string line = "worker " + std::to_string(t) + " line " + std::to_string(i) + " end";
                    // Every third line is a warning, 100 of the 300 of each thread, so the counted
                    // and the uncounted path run side by side.
                    if (i % 3 == 0) Log::Warning(line);
                    else Log::Debug(line);
                    if (i % 50 == 0) (void)Log::Contains("worker");  // a reader among the writers
                }
            });
        for (auto& w : workers) w.join();
    }
    std::fflush(stderr);
    const std::string console = ::testing::internal::GetCapturedStderr();

    // Each line is unique by its thread and line number, so a line written twice leaves this set
    // smaller than the number of lines.
    std::set<std::string> seen;
    std::istringstream in(console);
    int lines = 0;
    for (std::string line; std::getline(in, line); ++lines) {
        const auto at = line.find("worker ");
        ASSERT_NE(at, std::string::npos) << line;
        // The text must end exactly with " end", which a line cut short or mixed with another
        // would not. The next check finds a second text within the same line.
        ASSERT_EQ(line.rfind(" end"), line.size() - 4) << line;
        EXPECT_EQ(line.find("worker ", at + 1), std::string::npos) << "two lines run together: " << line;
        seen.insert(line.substr(at));
    }
    EXPECT_EQ(lines, kThreads * kLines);
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kLines));
    EXPECT_EQ(Log::Captured().size(), static_cast<std::size_t>(kThreads * kLines));
    const auto repeats = Log::Repeats();
    ASSERT_EQ(repeats.size(), 1u);
    EXPECT_EQ(repeats[0].templateText, "worker # line # end");
    // 6 threads with 300 lines write 1800, and a third of them, 600, are warnings. All fall under
    // one template because thread and line numbers both become #.
    EXPECT_EQ(repeats[0].count, kThreads * kLines / 3);
    Log::ResetRepeats();
}

}  // namespace
