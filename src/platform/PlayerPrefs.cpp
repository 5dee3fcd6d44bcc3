#include "platform/PlayerPrefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <variant>
#include <vector>

#include "platform/FileRead.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr int kFormatVersion = 1;
constexpr const char* kFileName = "prefs.json";

using EntryValue = std::variant<std::string, int, float>;
using Entries = std::map<std::string, EntryValue, std::less<>>;

struct State {
    fs::path dir;
    bool open = false;
    bool dirty = false;
    Entries entries;
    // Unreadable files that could not be renamed aside at Open; a flush must not replace them
    // before they are out of the way.
    std::vector<fs::path> pendingAside;
    PlayerPrefs::FlushStop stop = PlayerPrefs::FlushStop::none;
    // The files of `dir`, worked out once at Open: a periodic flush builds no paths.
    fs::path mainFile, backupFile, stagedBackupFile, tempFile;
    // The text of the next flush, kept so that a flush reuses its memory, and the text the last
    // flush that went all the way committed to disk (empty when none did, or when a flush began
    // since and stopped part way: what the disk holds is then not known here).
    std::string text;
    std::string flushed;
};

State& S() {
    static State s;
    return s;
}

fs::path MainPath(const fs::path& dir) { return dir / kFileName; }
fs::path BackupPath(const fs::path& dir) { return dir / (std::string(kFileName) + ".bak"); }
fs::path TempPath(const fs::path& dir) { return dir / (std::string(kFileName) + ".tmp"); }

std::string Errno() { return std::strerror(errno); }

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// --- the file format ---

// The checksum's 16 hex digits, written over `out[0..16)`.
void PutChecksum(std::string_view text, char* out) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    for (int i = 15; i >= 0; --i, h >>= 4) out[i] = kHex[h & 0xf];
}

// The compact entries text, as the JSON printer writes the same document (members in key order,
// each entry's "type" before its "value"), appended to `out` without a document in between.
void AppendEntries(const Entries& entries, std::string& out) {
    out += '{';
    bool first = true;
    for (const auto& [key, value] : entries) {
        if (!first) out += ',';
        first = false;
        json::AppendQuoted(out, key);
        if (auto s = std::get_if<std::string>(&value)) {
            out += ":{\"type\":\"string\",\"value\":";
            json::AppendQuoted(out, *s);
        } else if (auto i = std::get_if<int>(&value)) {
            out += ":{\"type\":\"int\",\"value\":";
            json::AppendNumber(out, static_cast<long long>(*i));
        } else {
            out += ":{\"type\":\"float\",\"value\":";
            json::AppendNumber(out, static_cast<double>(std::get<float>(value)));
        }
        out += '}';
    }
    out += '}';
}

// The whole file into `out`, reusing its memory.
void SerializeFile(const Entries& entries, std::string& out) {
    out.clear();
    out += "{\"format\":";
    json::AppendNumber(out, static_cast<long long>(kFormatVersion));
    out += ",\"checksum\":\"";
    const std::size_t checksumAt = out.size();
    out.append(16, '0');
    out += "\",\"entries\":";
    const std::size_t entriesAt = out.size();
    AppendEntries(entries, out);
    PutChecksum(std::string_view(out).substr(entriesAt), out.data() + checksumAt);
    out += "}\n";
}

struct ReadResult {
    bool ok = false;
    Entries entries;
    std::string reason;
};

ReadResult Fail(std::string reason) {
    ReadResult r;
    r.reason = std::move(reason);
    return r;
}

// The bytes of the top-level member `key` of a JSON object text that has parsed already, or
// nothing. The checksum covers the entries exactly as stored, so it is computed over these bytes:
// printing the parsed tree again would walk as deep as an untrusted file nests, before the file
// could be judged, and would tie the checksum to the printer.
std::optional<std::string_view> RawMember(std::string_view text, std::string_view key) {
    std::size_t i = 0;
    auto blank = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    };
    // Past a string that starts at i (on its opening quote).
    auto skipString = [&] {
        for (++i; i < text.size(); ++i) {
            if (text[i] == '\\') ++i;
            else if (text[i] == '"') return ++i, true;
        }
        return false;
    };
    // Past any value; containers by counting brackets outside strings, without recursion.
    auto skipValue = [&] {
        if (i >= text.size()) return false;
        if (text[i] == '"') return skipString();
        if (text[i] != '{' && text[i] != '[') {
            while (i < text.size() && text[i] != ',' && text[i] != '}' && text[i] != ']' && text[i] != ' ' &&
                   text[i] != '\t' && text[i] != '\n' && text[i] != '\r')
                ++i;
            return true;
        }
        std::size_t depth = 0;
        while (i < text.size()) {
            const char c = text[i];
            if (c == '"') {
                if (!skipString()) return false;
                continue;
            }
            if (c == '{' || c == '[') ++depth;
            if (c == '}' || c == ']') {
                ++i;
                if (--depth == 0) return true;
                continue;
            }
            ++i;
        }
        return false;
    };
    blank();
    if (i >= text.size() || text[i] != '{') return std::nullopt;
    ++i;
    for (;;) {
        blank();
        if (i >= text.size() || text[i] != '"') return std::nullopt;
        const std::size_t keyStart = i + 1;
        if (!skipString()) return std::nullopt;
        const std::string_view name = text.substr(keyStart, i - 1 - keyStart);
        blank();
        if (i >= text.size() || text[i] != ':') return std::nullopt;
        ++i;
        blank();
        const std::size_t valueStart = i;
        if (!skipValue()) return std::nullopt;
        if (name == key) return text.substr(valueStart, i - valueStart);
        blank();
        if (i >= text.size() || text[i] != ',') return std::nullopt;
        ++i;
    }
}

ReadResult ReadStoreFile(const fs::path& path) {
    std::string why;
    const auto read = ReadRegularFile(path, kMaxReadBytes, &why);
    if (!read) return Fail(why);
    const std::string& text = *read;
    if (text.empty()) return Fail("empty file");

    auto doc = json::Parse(text, &why);
    if (!doc && why.rfind("parse error", 0) == 0) return Fail("not valid JSON, truncated or damaged: " + why);
    if (!doc) return Fail("beyond anything the game writes: " + why);
    if (!doc->is_object()) return Fail("not a JSON object");
    auto format = json::GetInt(*doc, "format");
    if (!format) return Fail("no format version");
    if (*format != kFormatVersion) return Fail("unsupported format version " + std::to_string(*format));
    auto checksum = json::GetString(*doc, "checksum");
    if (!checksum) return Fail("no checksum");
    const json::Value* entries = json::GetObject(*doc, "entries");
    if (!entries) return Fail("no entries");
    const auto stored = RawMember(text, "entries");
    if (!stored || PlayerPrefs::Checksum(*stored) != *checksum) return Fail("checksum mismatch");

    ReadResult r;
    for (auto it = entries->begin(); it != entries->end(); ++it) {
        const json::Value& e = it.value();
        auto type = json::GetString(e, "type");
        const json::Value* value = json::Find(e, "value");
        std::optional<EntryValue> v;
        if (type && value) {
            if (*type == "string") {
                if (auto s = json::AsString(*value)) v = std::move(*s);
            } else if (*type == "int") {
                if (auto i = json::AsInt(*value)) v = *i;
            } else if (*type == "float") {
                if (auto f = json::AsFloat(*value); f && std::isfinite(*f)) v = *f;
            }
        }
        if (!v) return Fail("entry \"" + it.key() + "\" has the wrong shape");
        r.entries.emplace(it.key(), std::move(*v));
    }
    r.ok = true;
    return r;
}

// Moves an unreadable file out of the way without overwriting anything already set aside.
bool SetAside(const fs::path& file, fs::path* movedTo) {
    const std::string base = file.string() + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    fs::path target = base;
    for (int n = 1; Exists(target); ++n) target = base + "-" + std::to_string(n);
    if (std::rename(file.c_str(), target.c_str()) != 0) {
        *movedTo = fs::path();
        return false;
    }
    *movedTo = target;
    return true;
}

// --- durable writing ---

bool WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool SyncFolder(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The previous file becomes the backup. A hard link keeps prefs.json in place the whole time,
// and it is made under a name of its own and renamed over the old backup, so that a crash at any
// point leaves a backup (the old one or the new one); removing the old backup first would leave
// none until the link is made. Where links are not supported, a copy does the same.
// Returns false only when a test stops the flush between the two steps.
bool KeepBackup(const fs::path& main, const fs::path& backup, const fs::path& staged, PlayerPrefs::FlushStop stop) {
    if (!Exists(main)) return true;
    if (::unlink(staged.c_str()) != 0 && errno != ENOENT) {
        Log::Warning("Preferences: cannot replace the backup " + backup.string() + ": " + Errno());
        return true;
    }
    if (::link(main.c_str(), staged.c_str()) != 0) {
        std::error_code ec;
        fs::copy_file(main, staged, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            Log::Warning("Preferences: cannot keep the backup " + backup.string() + ": " + ec.message());
            return true;
        }
    }
    if (stop == PlayerPrefs::FlushStop::afterBackupStaged) return false;
    if (std::rename(staged.c_str(), backup.c_str()) != 0) {
        Log::Warning("Preferences: cannot keep the backup " + backup.string() + ": " + Errno());
        ::unlink(staged.c_str());
    }
    return true;
}

// Creates the data folder and any missing folders above it, syncing each one's parent, so that
// the folder itself survives a power cut along with the file later written into it.
bool CreateFolders(const fs::path& dir, std::string* why) {
    std::vector<fs::path> missing;
    for (fs::path p = dir; !p.empty() && !Exists(p); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0755) != 0 && errno != EEXIST) {
            *why = "cannot create the folder " + it->string() + ": " + Errno();
            return false;
        }
        const fs::path parent = it->has_parent_path() ? it->parent_path() : fs::path(".");
        if (!SyncFolder(parent.empty() ? fs::path(".") : parent)) {
            *why = "cannot sync the folder " + parent.string() + ": " + Errno();
            return false;
        }
    }
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        *why = "cannot create the folder " + dir.string() + ": it is not a folder";
        return false;
    }
    return true;
}

bool FlushFailed(const std::string& what) {
    Log::Error("Preferences not saved to " + S().mainFile.string() + ": " + what);
    return false;
}

template <typename T>
void Put(std::string_view key, T value) {
    auto& s = S();
    auto it = s.entries.find(key);
    if (it != s.entries.end()) {
        if (auto cur = std::get_if<T>(&it->second); cur && *cur == value) return;
        it->second = std::move(value);
    } else {
        s.entries.emplace(std::string(key), std::move(value));
    }
    s.dirty = true;
}

template <typename T>
const T* Get(std::string_view key) {
    auto& s = S();
    auto it = s.entries.find(key);
    return it == s.entries.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

std::string PlayerPrefs::Checksum(std::string_view text) {
    std::string out(16, '0');
    PutChecksum(text, out.data());
    return out;
}

fs::path PlayerPrefs::DefaultDataDir() {
    // Relative XDG paths are to be ignored, as the base-directory rules say.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x && fs::path(x).is_absolute())
        return fs::path(x) / "wardwalk";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share" / "wardwalk";
    std::error_code ec;
    return fs::current_path(ec) / ".wardwalk";
}

bool PlayerPrefs::Open(const fs::path& dataDir) {
    auto& s = S();
    s.dir = dataDir;
    s.open = true;
    s.dirty = false;
    s.entries.clear();
    s.pendingAside.clear();
    s.flushed.clear();
    s.mainFile = MainPath(dataDir);
    s.backupFile = BackupPath(dataDir);
    s.stagedBackupFile = s.backupFile.string() + ".tmp";
    s.tempFile = TempPath(dataDir);

    const fs::path main = MainPath(dataDir);
    const fs::path backup = BackupPath(dataDir);
    const bool hasMain = Exists(main);
    const bool hasBackup = Exists(backup);
    if (!hasMain && !hasBackup) return true;  // a first run

    std::string message;
    if (hasMain) {
        ReadResult r = ReadStoreFile(main);
        if (r.ok) {
            s.entries = std::move(r.entries);
            return true;
        }
        fs::path moved;
        if (SetAside(main, &moved)) {
            message = "Preferences file " + main.string() + " is unreadable (" + r.reason + "); kept it as " +
                      moved.string();
        } else {
            s.pendingAside.push_back(main);
            message = "Preferences file " + main.string() + " is unreadable (" + r.reason +
                      ") and could not be set aside (" + Errno() + "); it will not be overwritten";
        }
    } else {
        message = "Preferences file " + main.string() + " is missing";
    }

    if (!hasBackup) {
        Log::Error(message + "; no backup, starting with empty preferences");
        return false;
    }
    ReadResult b = ReadStoreFile(backup);
    if (b.ok) {
        s.entries = std::move(b.entries);
        s.dirty = true;  // the next flush writes prefs.json again
        if (hasMain) Log::Error(message + "; loaded the backup " + backup.string());
        else Log::Warning(message + "; loaded the backup " + backup.string());
        return !hasMain;
    }
    fs::path movedBackup;
    if (SetAside(backup, &movedBackup)) {
        message += "; the backup " + backup.string() + " is unreadable too (" + b.reason + "), kept it as " +
                   movedBackup.string();
    } else {
        s.pendingAside.push_back(backup);
        message += "; the backup " + backup.string() + " is unreadable too (" + b.reason + ")";
    }
    Log::Error(message + "; starting with empty preferences");
    return false;
}

bool PlayerPrefs::IsOpen() { return S().open; }
const fs::path& PlayerPrefs::DataDir() { return S().dir; }
fs::path PlayerPrefs::FilePath() { return S().mainFile; }

std::string PlayerPrefs::GetString(std::string_view key, std::string_view def) {
    const std::string* v = Get<std::string>(key);
    return v ? *v : std::string(def);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    auto& s = S();
    auto it = s.entries.find(key);
    if (it == s.entries.end()) {
        s.entries.emplace(std::string(key), std::string(value));
    } else if (auto cur = std::get_if<std::string>(&it->second)) {
        if (*cur == value) return;
        cur->assign(value.data(), value.size());
    } else {
        it->second = std::string(value);
    }
    s.dirty = true;
}

int PlayerPrefs::GetInt(std::string_view key, int def) {
    const int* v = Get<int>(key);
    return v ? *v : def;
}
void PlayerPrefs::SetInt(std::string_view key, int value) { Put<int>(key, value); }

float PlayerPrefs::GetFloat(std::string_view key, float def) {
    const float* v = Get<float>(key);
    return v ? *v : def;
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        Log::Warning("Preferences: " + std::string(key) + " cannot store a value that is not a finite number; kept as it was");
        return;
    }
    Put<float>(key, value);
}

bool PlayerPrefs::HasKey(std::string_view key) { return S().entries.find(key) != S().entries.end(); }

void PlayerPrefs::DeleteKey(std::string_view key) {
    auto& s = S();
    auto it = s.entries.find(key);
    if (it == s.entries.end()) return;
    s.entries.erase(it);
    s.dirty = true;
}

void PlayerPrefs::DeleteAll() {
    auto& s = S();
    if (s.entries.empty()) return;
    s.entries.clear();
    s.dirty = true;
}

bool PlayerPrefs::HasUnsavedChanges() { return S().dirty; }

void PlayerPrefs::SetFlushStopForTests(FlushStop stop) { S().stop = stop; }

bool PlayerPrefs::Save() {
    auto& s = S();
    if (!s.open) {
        Log::Warning("Preferences: not opened on a data folder, nothing written");
        return false;
    }
    if (!s.dirty) return true;  // the file already holds exactly this

    // Values that changed and changed back since the last flush: the file holds these bytes
    // already, and writing them again would only cost the syncs. (A folder that went away since
    // is no reason to write: the store promises the last flush, and that was made.)
    SerializeFile(s.entries, s.text);
    if (!s.flushed.empty() && s.text == s.flushed && s.pendingAside.empty()) {
        s.dirty = false;
        return true;
    }
    s.flushed.clear();

    if (struct stat st; ::stat(s.dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        if (std::string why; !CreateFolders(s.dir, &why)) return FlushFailed(why);

    // An unreadable file that Open could not move is moved now, or nothing is written over it.
    for (auto it = s.pendingAside.begin(); it != s.pendingAside.end();) {
        fs::path moved;
        if (!Exists(*it)) {
            it = s.pendingAside.erase(it);
        } else if (SetAside(*it, &moved)) {
            Log::Error("Preferences: the unreadable file " + it->string() + " is now kept as " + moved.string());
            it = s.pendingAside.erase(it);
        } else {
            return FlushFailed("the unreadable file " + it->string() + " cannot be set aside: " + Errno());
        }
    }

    const fs::path& main = s.mainFile;
    const fs::path& temp = s.tempFile;
    const std::string& text = s.text;

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return FlushFailed("cannot write " + temp.string() + ": " + Errno());
    if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
        const std::string why = Errno();
        ::close(fd);
        ::unlink(temp.c_str());
        return FlushFailed("cannot write " + temp.string() + ": " + why);
    }
    if (::close(fd) != 0) {
        const std::string why = Errno();
        ::unlink(temp.c_str());
        return FlushFailed("cannot write " + temp.string() + ": " + why);
    }
    if (s.stop == FlushStop::afterTempWrite) return false;

    if (!KeepBackup(main, s.backupFile, s.stagedBackupFile, s.stop)) return false;
    if (s.stop == FlushStop::afterBackup) return false;

    if (std::rename(temp.c_str(), main.c_str()) != 0) {
        const std::string why = Errno();
        ::unlink(temp.c_str());
        return FlushFailed("cannot replace " + main.string() + ": " + why);
    }
    // Until the folder is synced the rename may not survive a power cut, so the flush has not
    // succeeded: it says so and the store stays marked as changed for the next flush.
    if (s.stop == FlushStop::folderSyncFails || !SyncFolder(s.dir))
        return FlushFailed("cannot sync the folder " + s.dir.string() + ": " +
                           (s.stop == FlushStop::folderSyncFails ? std::string("failure simulated") : Errno()));
    s.dirty = false;
    s.flushed = s.text;
    return true;
}

}  // namespace engine
