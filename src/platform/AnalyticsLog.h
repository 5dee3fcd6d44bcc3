#pragma once
// The analytics service that ships: events go to `analytics.jsonl` in the data folder, one JSON
// object a line, {"time":"2026-12-24T23:45:01.123Z","session":"<16 hex digits>","event":"<name>"}.
//
// Each line is written with a single write() on a descriptor opened with O_APPEND, so lines never
// interleave; a crash still can leave the last line cut short (a kill may stop the kernel's write
// between two pages; so can a power cut or a full disk). The readiness check (on its own thread)
// trims such a cut tail back to the last whole line before anything is appended, and
// ReadAnalyticsLog drops a torn last line, so a reader only ever sees whole lines.
//
// When a line would take the file past `maxBytes` (1 MB), the file is rotated first:
// analytics.jsonl.1 becomes .2 (the old .2 goes), analytics.jsonl becomes .1, and a new file
// starts, so at most three files are kept.
#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/Analytics.h"
#include "platform/Json.h"

namespace engine {

class AnalyticsLog final : public AnalyticsService {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr std::uintmax_t kMaxBytes = 1024 * 1024;
    static constexpr int kKeptFiles = 3;

    // `sessionId` empty: a fresh random one.
    explicit AnalyticsLog(std::filesystem::path dataDir, std::string sessionId = {},
                          std::uintmax_t maxBytes = kMaxBytes);
    ~AnalyticsLog() override;

    // On a thread of its own: creates the folder, opens the file for appending and trims a torn
    // tail; `done` gets `available`, or `unavailableOther` when the file cannot be opened.
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    const AnalyticsApp* DefaultApp() override;
    // Appends one line; dropped (with one error logged) before the check succeeded or when the
    // disk refuses it.
    void LogEvent(std::string_view name) override;

    const std::string& sessionId() const { return m_SessionId; }
    std::filesystem::path path() const { return m_Dir / kFileName; }
    // analytics.jsonl, analytics.jsonl.1, analytics.jsonl.2 (index 0, 1, 2).
    std::filesystem::path RotatedPath(int index) const;

    // The line LogEvent writes, newline included (benchmarks, tests).
    static std::string FormatLine(std::string_view time, std::string_view sessionId, std::string_view event);
    // Cuts a file back to its last newline (nothing to do when it ends with one, is empty or
    // does not exist).
    enum class TrimResult { whole, trimmed, failed };
    static TrimResult TrimTornTail(const std::filesystem::path& file);

private:
    // The check's thread keeps what it has to say until the main thread next calls in: the game's
    // log is written from the main thread only.
    void Note(std::string text);
    void FlushNotes();
    bool OpenFile();
    void Rotate();

    std::filesystem::path m_Dir;
    std::string m_SessionId;
    std::uintmax_t m_MaxBytes;
    AnalyticsApp m_App{"analytics.jsonl"};
    std::thread m_Check;
    std::atomic<bool> m_Ready{false};
    int m_Fd = -1;
    std::uintmax_t m_Size = 0;
    bool m_WriteErrorLogged = false;
    std::string m_Line;  // reused between events
    std::mutex m_NotesMutex;
    std::vector<std::string> m_Notes;
};

// Every whole line of an analytics log that parses as a JSON object, in order. A last line
// without its newline (a write cut short) is dropped, and so is any line that does not parse.
std::vector<json::Value> ReadAnalyticsLog(const std::filesystem::path& file);

}  // namespace engine
