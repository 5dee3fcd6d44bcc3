#pragma once
// The game's log: three levels, written through spdlog, with an in-memory capture that tests read.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { debug, warning, error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Debug(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Capture keeps every line in memory until StopCapture; tests assert on it.
    static void StartCapture();
    static void StopCapture();
    static const std::vector<LogEntry>& Captured();
    static bool Contains(std::string_view fragment, LogLevel level);
    static bool Contains(std::string_view fragment);
    static void ClearCapture();

    // Console output can be silenced (tests and benchmarks) without losing the capture.
    static void SetConsole(bool on);
    static void SetMinimumConsoleLevel(LogLevel level);
};

}  // namespace engine
