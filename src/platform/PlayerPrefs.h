#pragma once
// The preferences store: string, int and float values by string key, held in memory and written
// to disk only when flushed (Save), as the game's frame loop expects of it.
//
// On disk it is one file, <data dir>/prefs.json:
//   {"format":1,"checksum":"<FNV-1a 64 of the compact entries, 16 hex digits>",
//    "entries":{"<key>":{"type":"string"|"int"|"float","value":...},...}}
// A flush writes prefs.json.tmp beside it, syncs it, keeps the previous file as prefs.json.bak
// (a hard link made as prefs.json.bak.tmp and renamed over the old backup, so neither prefs.json
// nor a backup is ever missing), renames the new file over prefs.json and syncs the folder; a
// rename without those syncs can leave an empty file after a power cut. A folder the flush
// creates is synced into its parent as well.
// Open never overwrites what the player had: an unreadable prefs.json (not JSON, truncated,
// wrong checksum, wrong shape, nested or sized beyond what the game writes, no regular file) is
// renamed to prefs.json.corrupt-<unix time> and the backup is used instead. The checksum covers
// the entries' bytes as stored. A stray prefs.json.tmp is what a cut flush leaves; it was never committed and is
// ignored (the next flush overwrites it).
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
public:
    // Loads the store of `dataDir` (the folder need not exist yet; it is created at the first
    // flush) and replaces whatever was in memory. Returns false when a stored file was unreadable
    // and had to be set aside (the store is usable all the same; the error is logged).
    static bool Open(const std::filesystem::path& dataDir);
    static bool IsOpen();
    static const std::filesystem::path& DataDir();
    // $XDG_DATA_HOME/wardwalk, else ~/.local/share/wardwalk.
    static std::filesystem::path DefaultDataDir();
    // DataDir()/prefs.json
    static std::filesystem::path FilePath();

    // A key holds one type at a time: setting another type replaces it, and a Get of another type
    // answers the default.
    static std::string GetString(std::string_view key, std::string_view def = {});
    // Assigns into the stored string, so rewriting a key of similar length allocates nothing.
    static void SetString(std::string_view key, std::string_view value);
    static int GetInt(std::string_view key, int def = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float def = 0.0f);
    // NaN and infinities cannot be stored; they are refused with a warning and the key is kept.
    static void SetFloat(std::string_view key, float value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Flushes to disk. Returns true when the file on disk holds the store afterwards; a flush
    // with nothing changed since the last one writes nothing. On failure (folder cannot be
    // created or written) logs an error naming the file, returns false and keeps the store in
    // memory, still marked as changed, so the next flush tries again. A folder that cannot be
    // synced after the rename is such a failure too: the new file may not survive a power cut.
    static bool Save();
    // True while memory holds changes the file does not.
    static bool HasUnsavedChanges();

    // FNV-1a 64 in 16 lowercase hex digits: the file's checksum over its compact entries text.
    static std::string Checksum(std::string_view text);

    // Tests: stop a flush part way, as a crash or power cut would, to check what Open makes of it;
    // or let the last step, the folder's sync, fail.
    enum class FlushStop { none, afterTempWrite, afterBackupStaged, afterBackup, folderSyncFails };
    static void SetFlushStopForTests(FlushStop stop);
};

}  // namespace engine
