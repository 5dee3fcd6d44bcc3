#pragma once
// The game's log: four levels, written through spdlog, with an in-memory capture that tests read.
//
// The console shows info and above unless told otherwise: a player sees warnings, errors and the
// few start-up lines (data folder, renderer, sound device); the chatter of the bus, the loader and
// the characters is debug, shown with --verbose or WARDWALK_LOG=debug. The capture keeps every
// level whatever the console shows.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { debug, info, warning, error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Debug(std::string_view text);
    static void Info(std::string_view text);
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
    // The lowest level the console shows (info at start).
    static void SetMinimumConsoleLevel(LogLevel level);
    static LogLevel minimumConsoleLevel();
    // "debug", "info", "warning" (or "warn"), "error", in any case; nothing for other names.
    static std::optional<LogLevel> LevelFromName(std::string_view name);
};

}  // namespace engine
