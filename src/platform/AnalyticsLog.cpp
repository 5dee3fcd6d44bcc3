/*
 * Writes analytics events as JSON lines to a file that rotates by size, and reads such a file
 * back. A worker thread first repairs and opens the file, then sets the ready flag; until that
 * flag is set, events are dropped. After that, each event is formatted, checked against the size
 * limit and appended through the open descriptor. Messages from the worker are queued under a
 * mutex and reach the game's log at the next DefaultApp or LogEvent call.
 */
#include "platform/AnalyticsLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

#include "platform/FileRead.h"
#include "platform/Log.h"

namespace engine {
namespace {

std::string RandomSessionId() {
    std::random_device rd;
    const std::uint64_t v = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
    // Sixteen hex digits and the terminating zero.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

std::string NowIso() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t secs = std::chrono::system_clock::to_time_t(now);
    // Taken from the same clock reading as the seconds, so the two parts cannot disagree across a
    // second boundary.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return buf;
}

}  // namespace

AnalyticsLog::AnalyticsLog(std::filesystem::path dataDir, std::string sessionId, std::uintmax_t maxBytes)
    : m_Dir(std::move(dataDir)),
      m_SessionId(sessionId.empty() ? RandomSessionId() : std::move(sessionId)),
      m_MaxBytes(maxBytes) {}

AnalyticsLog::~AnalyticsLog() {
    // The worker uses this object and sets m_Fd, so it must end before the descriptor is closed.
    if (m_Check.joinable()) m_Check.join();
    if (m_Fd >= 0) ::close(m_Fd);
}

std::filesystem::path AnalyticsLog::RotatedPath(int index) const {
    if (index == 0) return path();
    return m_Dir / (std::string(kFileName) + "." + std::to_string(index));
}

void AnalyticsLog::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    // Assigning to a std::thread that is still joinable terminates the program. The wait includes
    // the earlier check's callback.
    if (m_Check.joinable()) m_Check.join();
    m_Check = std::thread([this, done = std::move(done)] {
        const bool ok = OpenFile();
        // Stored before the callback runs, so DefaultApp already returns the app when the caller
        // hears `available`. The store also publishes m_Fd and m_Size, written by OpenFile on this
        // thread, to whoever loads the flag as true.
        m_Ready.store(ok);
        if (done) done(ok ? DependencyStatus::available : DependencyStatus::unavailableOther);
    });
}

const AnalyticsApp* AnalyticsLog::DefaultApp() {
    FlushNotes();
    return m_Ready.load() ? &m_App : nullptr;
}

bool AnalyticsLog::OpenFile() {
    std::error_code ec;
    std::filesystem::create_directories(m_Dir, ec);
    const std::filesystem::path file = path();
    // Trimming has to come before the first append: otherwise a new event would be glued to the
    // fragment and that joined line would not parse.
    if (TrimTornTail(file) == TrimResult::trimmed) Note("analytics: dropped a line cut short at the end of " + file.string());
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        Note("analytics: cannot open " + file.string() + ": " + std::strerror(errno));
        return false;
    }
    struct stat st {};
    // Counting starts from what earlier sessions left, so the size limit applies to the file and
    // not to one run.
    m_Size = ::fstat(fd, &st) == 0 ? static_cast<std::uintmax_t>(st.st_size) : 0;
    m_Fd = fd;
    return true;
}

AnalyticsLog::TrimResult AnalyticsLog::TrimTornTail(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    // A file that does not exist yet is the normal first run, not a failure.
    if (fd < 0) return errno == ENOENT ? TrimResult::whole : TrimResult::failed;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return TrimResult::failed;
    }
    off_t end = st.st_size;
    char c = '\n';
    if (end > 0 && ::pread(fd, &c, 1, end - 1) == 1 && c != '\n') {
        // Walk back to the last newline; everything after it is a line that was never finished.
        char buf[4096];
        off_t keep = 0;
        off_t pos = end;
        while (pos > 0 && keep == 0) {
            // Reads blocks from the end backwards. For a file of 10000 bytes the first block
            // starts at 5904, the next at 1808 and the last at 0.
            const off_t from = pos > static_cast<off_t>(sizeof buf) ? pos - static_cast<off_t>(sizeof buf) : 0;
            const ssize_t n = ::pread(fd, buf, static_cast<size_t>(pos - from), from);
            if (n <= 0) break;
            for (ssize_t i = n - 1; i >= 0; --i)
                if (buf[i] == '\n') {
                    // The newline itself is kept: found at i = 95 in the block from 5904, it is
                    // byte 5999, so 6000 bytes stay. With no newline in the whole file keep
                    // remains 0 and the file is emptied.
                    keep = from + i + 1;
                    break;
                }
            pos = from;
        }
        const bool ok = ::ftruncate(fd, keep) == 0;
        ::close(fd);
        return ok ? TrimResult::trimmed : TrimResult::failed;
    }
    ::close(fd);
    return TrimResult::whole;
}

void AnalyticsLog::Note(std::string text) {
    std::lock_guard<std::mutex> lock(m_NotesMutex);
    m_Notes.push_back(std::move(text));
}

void AnalyticsLog::FlushNotes() {
    std::vector<std::string> notes;
    {
        std::lock_guard<std::mutex> lock(m_NotesMutex);
        // Swapped out under the lock and logged after it, so the worker never waits on the log to
        // add a note.
        notes.swap(m_Notes);
    }
    for (const auto& n : notes) Log::Warning(n);
}

std::string AnalyticsLog::FormatLine(std::string_view time, std::string_view sessionId, std::string_view event) {
    std::string out;
    // With a 24-character time and a 16-digit session, everything but the event name takes 76
    // bytes when nothing needs escaping, so one allocation is enough.
    out.reserve(80 + event.size());
    out += "{\"time\":";
    json::AppendQuoted(out, time);
    out += ",\"session\":";
    json::AppendQuoted(out, sessionId);
    out += ",\"event\":";
    json::AppendQuoted(out, event);
    out += "}\n";
    return out;
}

void AnalyticsLog::Rotate() {
    ::close(m_Fd);
    m_Fd = -1;
    std::error_code ec;
    // Goes from the oldest name down, so each file moves before its name is reused: .1 replaces
    // .2, then the live file becomes .1.
    for (int i = kKeptFiles - 1; i > 0; --i) {
        const auto from = RotatedPath(i - 1);
        if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, RotatedPath(i), ec);
    }
    m_Fd = ::open(path().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    m_Size = 0;
    if (m_Fd < 0) Log::Error("analytics: cannot open " + path().string() + " after rotating: " + std::strerror(errno));
}

void AnalyticsLog::LogEvent(std::string_view name) {
    FlushNotes();
    if (!m_Ready.load() || m_Fd < 0) return;
    m_Line = FormatLine(NowIso(), m_SessionId, name);
    // A line that ends exactly on the limit still fits. An empty file is never rotated, so a line
    // longer than the limit is written anyway instead of rotating for nothing.
    if (m_Size > 0 && m_Size + m_Line.size() > m_MaxBytes) {
        Rotate();
        if (m_Fd < 0) return;
    }
    // One write of the whole line: with O_APPEND it lands whole at the end of the file.
    const ssize_t n = ::write(m_Fd, m_Line.data(), m_Line.size());
    if (n == static_cast<ssize_t>(m_Line.size())) {
        m_Size += m_Line.size();
        return;
    }
    if (n > 0) {
        // Short write (disk full): cut the fragment off again so the next line starts clean.
        TrimTornTail(path());
        struct stat st {};
        // The trim went through its own descriptor, so the count is read again from the file;
        // O_APPEND makes the next write start at the new end.
        m_Size = ::fstat(m_Fd, &st) == 0 ? static_cast<std::uintmax_t>(st.st_size) : m_Size;
    }
    // The flag is never reset, so a full disk gives one error for this object and not one per
    // event.
    if (!m_WriteErrorLogged) {
        m_WriteErrorLogged = true;
        Log::Error("analytics: cannot write to " + path().string() + ": " + std::strerror(n < 0 ? errno : ENOSPC));
    }
}

std::vector<json::Value> ReadAnalyticsLog(const std::filesystem::path& file) {
    std::vector<json::Value> out;
    // A file that cannot be read gives an empty list, the same as a log without events.
    const std::optional<std::string> read = ReadRegularFile(file, kMaxReadBytes, nullptr);
    if (!read) return out;
    const std::string& text = *read;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t nl = text.find('\n', start);
        if (nl == std::string::npos) break;  // torn last line
        auto v = json::Parse(std::string_view(text).substr(start, nl - start));
        if (v && v->is_object()) out.push_back(std::move(*v));
        start = nl + 1;
    }
    return out;
}

}  // namespace engine
