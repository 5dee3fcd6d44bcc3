#pragma once
// The game's log: four levels, written through spdlog, with an in-memory capture that tests read.
//
// The console shows info and above unless told otherwise: a player sees warnings, errors and the
// few start-up lines (data folder, renderer, sound device); the chatter of the bus, the loader and
// the characters is debug, shown with --verbose or WARDWALK_LOG=debug. The capture keeps every
// level whatever the console shows.
#include <cstdint>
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

// How often one kind of warning or error was written: lines that differ only in their numbers
// ("stack 3 is full", "stack 12 is full") are one template, written with each run of digits as '#'.
struct LogRepeat {
    LogLevel level;
    std::string templateText;
    std::int64_t count = 0;
};

class Log {
public:
    static void Debug(std::string_view text);
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);
    // Whether a line of `level` goes anywhere now (the capture, the console, or the warning and
    // error counts). A caller whose line costs a string to build asks first, so lines nobody reads
    // build nothing: the hospital tells of every bucket and action many times a second headless.
    // Reads no lock.
    static bool Writes(LogLevel level);

    // Any thread may write and read. Capture keeps every line in memory until StopCapture; tests
    // assert on it. Captured() is a copy taken under the log's lock.
    static void StartCapture();
    static void StopCapture();
    static std::vector<LogEntry> Captured();
    static bool Contains(std::string_view fragment, LogLevel level);
    static bool Contains(std::string_view fragment);
    static void ClearCapture();

    // Console output can be silenced (tests and benchmarks) without losing the capture.
    static void SetConsole(bool on);
    // The lowest level the console shows (info at start).
    static void SetMinimumConsoleLevel(LogLevel level);
    static LogLevel minimumConsoleLevel();
    // Every warning and error is counted by template, whether or not the console shows it, so a
    // long run can tell a line that keeps coming from one that came a few times. At most
    // kMaxTemplates templates are told apart (a run writing more has bigger trouble); the rest
    // count together under "(other)". Most frequent first.
    static constexpr std::size_t kMaxTemplates = 256;
    static std::vector<LogRepeat> Repeats();
    static void ResetRepeats();
    // The template of a line: each run of decimal digits becomes one '#'.
    static std::string TemplateOf(std::string_view text);

    // "debug", "info", "warning" (or "warn"), "error", in any case; nothing for other names.
    static std::optional<LogLevel> LevelFromName(std::string_view name);
};

}  // namespace engine
