// The log's levels: what reaches the console at which setting, and that the capture keeps all.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/Log.h"

namespace {

using engine::Log;
using engine::LogLevel;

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
        std::fflush(stderr);
        return ::testing::internal::GetCapturedStderr();
    }
    LogLevel before = LogLevel::info;
};

TEST_F(LogConsole, ShowsTheChosenLevelAndAboveAndCapturesEverything) {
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
    Log::SetConsole(false);
    EXPECT_TRUE(WriteAll().empty());
}

TEST(LogLevelNames, ReadsTheFourNamesInAnyCaseAndNothingElse) {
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
    Log::ResetRepeats();
    Log::Warning("stack 3 holds 120 bills");
    Log::Warning("stack 12 holds 7 bills");
    Log::Error("stack 4 holds 9 bills");
    Log::Info("stack 5 holds 1 bills");
    Log::Debug("stack 6 holds 1 bills");
    Log::Warning("no room for patient 3");
    const auto repeats = Log::Repeats();
    ASSERT_EQ(repeats.size(), 3u);
    EXPECT_EQ(repeats[0].templateText, "stack # holds # bills");
    EXPECT_EQ(repeats[0].level, LogLevel::warning);
    EXPECT_EQ(repeats[0].count, 2);
    for (const auto& r : repeats) EXPECT_EQ(r.count, r.level == LogLevel::warning && r.templateText[0] == 's' ? 2 : 1);
    EXPECT_EQ(Log::TemplateOf("v1.25 at 0007"), "v#.# at #");
    EXPECT_EQ(Log::TemplateOf(""), "");

    Log::ResetRepeats();
    for (std::size_t i = 0; i < Log::kMaxTemplates + 5; ++i) Log::Error("kind " + std::string(1 + i % 7, 'x') + std::to_string(i) + std::string(i / 7, 'y'));
    const auto capped = Log::Repeats();
    EXPECT_EQ(capped.size(), Log::kMaxTemplates + 1);
    EXPECT_EQ(capped[0].templateText, "(other)");
    EXPECT_EQ(capped[0].count, 5);
    Log::ResetRepeats();
}

}  // namespace
