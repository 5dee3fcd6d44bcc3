#include "platform/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <unordered_map>

namespace engine {
namespace {

// One lock for all of it: pictures are made on worker threads that log while the main thread
// logs too. A line is written under the lock whole, so lines never interleave and the capture and
// the counts never lose one.
struct LogState {
    std::mutex mutex;
    bool capture = false;
    bool console = true;
    LogLevel minConsole = LogLevel::info;
    std::vector<LogEntry> captured;
    std::shared_ptr<spdlog::logger> logger;
    // Keyed by the level's digit followed by the template.
    std::unordered_map<std::string, std::int64_t> repeats;
    // The lowest level written anywhere, kept beside the settings (under the lock) for Writes.
    std::atomic<int> lowestWritten{static_cast<int>(LogLevel::info)};

    void NoteSettings() {
        LogLevel lowest = LogLevel::warning;  // warnings and errors are always counted
        if (console) lowest = std::min(lowest, minConsole);
        if (capture) lowest = LogLevel::debug;
        lowestWritten.store(static_cast<int>(lowest), std::memory_order_relaxed);
    }

    spdlog::logger& Logger() {
        if (!logger) {
            logger = spdlog::stderr_color_st("wardwalk");
            logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
            logger->set_level(spdlog::level::debug);
        }
        return *logger;
    }
};

// Each run of decimal digits as one '#', appended to `out`.
void AppendTemplate(std::string_view text, std::string& out) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i]))) {
            while (i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))) ++i;
            out += '#';
        } else {
            out += text[i];
        }
    }
}

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    // The template is worked out before taking the lock, so a thread holds it only to store; in
    // a string each thread keeps, so a warning that keeps coming builds nothing.
    thread_local std::string key;
    if (level >= LogLevel::warning) {
        key.clear();
        key += static_cast<char>('0' + static_cast<int>(level));
        AppendTemplate(text, key);
    }
    std::lock_guard lock(s.mutex);
    if (s.capture) s.captured.push_back({level, std::string(text)});
    if (level >= LogLevel::warning) {
        auto it = s.repeats.find(key);
        if (it != s.repeats.end()) ++it->second;
        else if (s.repeats.size() < kMaxTemplates) s.repeats.emplace(key, 1);
        else ++s.repeats[std::to_string(static_cast<int>(level)) + "(other)"];
    }
    if (!s.console || level < s.minConsole) return;
    switch (level) {
        case LogLevel::debug: s.Logger().debug("{}", text); break;
        case LogLevel::info: s.Logger().info("{}", text); break;
        case LogLevel::warning: s.Logger().warn("{}", text); break;
        case LogLevel::error: s.Logger().error("{}", text); break;
    }
}

bool Log::Writes(LogLevel level) {
    return static_cast<int>(level) >= State().lowestWritten.load(std::memory_order_relaxed);
}

void Log::Debug(std::string_view text) { Write(LogLevel::debug, text); }
void Log::Info(std::string_view text) { Write(LogLevel::info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::error, text); }

void Log::StartCapture() {
    std::lock_guard lock(State().mutex);
    State().capture = true;
    State().captured.clear();
    State().NoteSettings();
}
void Log::StopCapture() {
    std::lock_guard lock(State().mutex);
    State().capture = false;
    State().captured.clear();
    State().NoteSettings();
}
std::vector<LogEntry> Log::Captured() {
    std::lock_guard lock(State().mutex);
    return State().captured;
}
void Log::ClearCapture() {
    std::lock_guard lock(State().mutex);
    State().captured.clear();
}

bool Log::Contains(std::string_view fragment, LogLevel level) {
    std::lock_guard lock(State().mutex);
    for (const auto& e : State().captured)
        if (e.level == level && e.text.find(fragment) != std::string::npos) return true;
    return false;
}
bool Log::Contains(std::string_view fragment) {
    std::lock_guard lock(State().mutex);
    for (const auto& e : State().captured)
        if (e.text.find(fragment) != std::string::npos) return true;
    return false;
}

std::string Log::TemplateOf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendTemplate(text, out);
    return out;
}

std::vector<LogRepeat> Log::Repeats() {
    std::vector<LogRepeat> out;
    std::lock_guard lock(State().mutex);
    for (const auto& [key, count] : State().repeats)
        out.push_back({static_cast<LogLevel>(key[0] - '0'), key.substr(1), count});
    std::sort(out.begin(), out.end(), [](const LogRepeat& a, const LogRepeat& b) {
        if (a.count != b.count) return a.count > b.count;
        return a.templateText < b.templateText;
    });
    return out;
}

void Log::ResetRepeats() {
    std::lock_guard lock(State().mutex);
    State().repeats.clear();
}

void Log::SetConsole(bool on) {
    std::lock_guard lock(State().mutex);
    State().console = on;
    State().NoteSettings();
}
void Log::SetMinimumConsoleLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().minConsole = level;
    State().NoteSettings();
}
LogLevel Log::minimumConsoleLevel() {
    std::lock_guard lock(State().mutex);
    return State().minConsole;
}

std::optional<LogLevel> Log::LevelFromName(std::string_view name) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "debug") return LogLevel::debug;
    if (lower == "info") return LogLevel::info;
    if (lower == "warning" || lower == "warn") return LogLevel::warning;
    if (lower == "error") return LogLevel::error;
    return std::nullopt;
}

}  // namespace engine
