/*
 * Exercises a persistent key-value store of ints, floats and strings through its static calls,
 * against real files in a temporary folder per test. Values are set in memory, Save flushes them
 * to prefs.json, and Open on the same folder discards memory and reads back what the disk holds.
 * Around that round trip the tests damage files, cut flushes at chosen stages and block paths,
 * then check the values, the files and the captured log. The store is shared by the whole process,
 * so the fixture opens a new folder before each test and resets the flush stop afterwards. Cases
 * in a table run in one test, so each loop body builds its own starting state.
 */
#include "platform/PlayerPrefs.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/Json.h"
#include "platform/Log.h"

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::PlayerPrefs;

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file, so tests that
// care about the difference check existence separately. Binary mode keeps the bytes exact for
// comparison.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The stream closes on return, so the bytes are visible to an Open that follows. Parent folders
// are not created: the caller must have made them.
void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// rfind with position 0 can match only at the start of the name. The prefix "prefs.json.corrupt-"
// therefore does not pick up "prefs.json.bak.corrupt-...", and the two kinds of copies can be
// counted apart. The folder must exist, or directory_iterator throws.
std::vector<fs::path> CorruptCopies(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path());
    return found;
}

// Tells whether a path still names the same file: a flush that renames a new file in changes the
// number even when the content is equal, which comparing bytes would miss. A failed stat gives 0,
// so a test should first make sure its reference value is not 0.
ino_t Inode(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Gives each test a folder of its own and a captured log, and puts the process-wide store back in
// a neutral state afterwards.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (fs::path(::testing::TempDir()) / "wardwalk-prefs-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the writable buffer of templ, which
        // afterwards holds the real path.
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        m_Root = templ;
        m_Dir = m_Root / "data";
        // m_Dir does not exist yet; only its parent does. Capture starts after this Open, so
        // whatever it logs does not reach a test's checks.
        PlayerPrefs::Open(m_Dir);
        Log::StartCapture();
    }
    void TearDown() override {
        // The stop outlives the test that set it. A test that ended early on a failed ASSERT would
        // otherwise leave the next one with flushes that fail.
        PlayerPrefs::SetFlushStopForTests(PlayerPrefs::FlushStop::none);
        Log::StopCapture();
        std::error_code ec;
        // Owner rights are added first because remove_all cannot empty a folder it may not write
        // to. The error_code overloads keep a failed cleanup from throwing.
        fs::permissions(m_Root, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_Root, ec);
        // Leave the store on an empty folder of its own rather than on this test's files.
        std::string templ = (fs::path(::testing::TempDir()) / "wardwalk-prefs-idle-XXXXXX").string();
        if (::mkdtemp(templ.data())) {
            PlayerPrefs::Open(templ);
            // The folder is deleted as soon as the store has opened it, so no idle folders pile up
            // in the temp directory.
            fs::remove_all(templ, ec);
        }
    }

    fs::path Main() const { return m_Dir / "prefs.json"; }
    fs::path Backup() const { return m_Dir / "prefs.json.bak"; }

    // prefs.json holds x = 2, prefs.json.bak holds x = 1.
    void CommitTwoGenerations() {
        // Two saves are needed: the first finds no earlier prefs.json to keep, the second turns
        // the first one's file into the backup. A failed ASSERT in here returns from this helper
        // only, and the calling test goes on.
        PlayerPrefs::SetInt("x", 1);
        ASSERT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::SetInt("x", 2);
        ASSERT_TRUE(PlayerPrefs::Save());
    }

    fs::path m_Root;
    // Below m_Root and missing at the start of a test; it appears at the first flush or when a
    // test creates it.
    fs::path m_Dir;
};

// Reading a key as another type gives the caller's default and converts nothing: with k = 5 as an
// int, GetFloat returns -1.0f, not 5.0f. Setting a key under a new type replaces the old value.
TEST_F(PlayerPrefsTest, AKeyHoldsOneTypeAtATime) {
    PlayerPrefs::SetInt("k", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 5);
    EXPECT_EQ(PlayerPrefs::GetString("k", "none"), "none");
    EXPECT_EQ(PlayerPrefs::GetFloat("k", -1.0f), -1.0f);

    PlayerPrefs::SetString("k", "text");
    EXPECT_EQ(PlayerPrefs::GetString("k"), "text");
    EXPECT_EQ(PlayerPrefs::GetInt("k", 9), 9);

    PlayerPrefs::SetFloat("k", 0.25f);
    EXPECT_EQ(PlayerPrefs::GetFloat("k"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("k", "none"), "none");
    EXPECT_TRUE(PlayerPrefs::HasKey("k"));

    PlayerPrefs::DeleteKey("k");
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
    EXPECT_EQ(PlayerPrefs::GetFloat("k", 3.0f), 3.0f);

    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetString("b", "2");
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PlayerPrefsTest, ValuesSurviveAFlushAndReopenExactly) {
    // Strings that break careless escaping: JSON inside a string, quotes, backslashes, control
    // characters, an embedded NUL and multi-byte UTF-8. The NUL case passes its length, 3 + 1 + 6
    // = 10, because building from the literal alone would stop at "nul".
    const std::string tricky[] = {
        R"({"roomData":"{\"unlock\":true,\"level\":2}","cashInStack":30})",
        "quotes \" and backslashes \\ and \\\"",
        "line\nbreak\r\ntab\tformfeed\fbackspace\b",
        std::string("nul\0inside", 10),
        "\x01\x1f control",
        "牙1房_锁 教学 é ß 😀",
        "",
    };
    // The index is the only link between a value and its key, so the reading loops must restart at
    // 0 and go through the arrays in the same order.
    int i = 0;
    for (const auto& s : tricky) PlayerPrefs::SetString("s" + std::to_string(i++), s);
    PlayerPrefs::SetString("key with \"quotes\"\nand 接人_锁", "v");
    PlayerPrefs::SetInt("min", INT_MIN);
    PlayerPrefs::SetInt("max", INT_MAX);
    // The extremes of the float range, a negative zero, and values such as 0.1f that have no exact
    // decimal form and come back equal only if enough digits are written.
    const float floats[] = {0.1f, -0.0f, 1e-30f, FLT_MAX, -123.456f, FLT_MIN};
    i = 0;
    for (float f : floats) PlayerPrefs::SetFloat("f" + std::to_string(i++), f);
    ASSERT_TRUE(PlayerPrefs::Save());

    ASSERT_TRUE(PlayerPrefs::Open(m_Dir));
    i = 0;
    for (const auto& s : tricky) EXPECT_EQ(PlayerPrefs::GetString("s" + std::to_string(i++)), s);
    EXPECT_EQ(PlayerPrefs::GetString("key with \"quotes\"\nand 接人_锁"), "v");
    EXPECT_EQ(PlayerPrefs::GetInt("min"), INT_MIN);
    EXPECT_EQ(PlayerPrefs::GetInt("max"), INT_MAX);
    i = 0;
    for (float f : floats) {
        // 42.0f is not among the values, so a key that got lost shows up as a mismatch.
        const float back = PlayerPrefs::GetFloat("f" + std::to_string(i++), 42.0f);
        EXPECT_EQ(back, f);
        // -0.0f == 0.0f is true, so only the sign bit shows whether the negative zero survived.
        EXPECT_EQ(std::signbit(back), std::signbit(f));
    }
    EXPECT_FALSE(Log::Contains("", LogLevel::error));

    // The file says what it is, with a checksum over its entries.
    auto doc = engine::json::ParseObject(ReadFile(Main()), "prefs.json");
    ASSERT_TRUE(doc);
    EXPECT_EQ(engine::json::GetInt(*doc, "format"), 1);
    // The checksum covers the dumped text of the entries, so this matches only if parsing and
    // dumping again gives the same text.
    EXPECT_EQ(engine::json::GetString(*doc, "checksum"),
              PlayerPrefs::Checksum(engine::json::Dump((*doc)["entries"])));
}

// JSON has no notation for NaN or infinity. A refused value leaves the key as it was: v keeps 1.5,
// and w, which had no value, is not created.
TEST_F(PlayerPrefsTest, NonFiniteFloatsAreRefusedAndTheFileStaysReadable) {
    PlayerPrefs::SetFloat("v", 1.5f);
    PlayerPrefs::SetFloat("v", NAN);
    PlayerPrefs::SetFloat("w", INFINITY);
    EXPECT_TRUE(Log::Contains("v cannot store", LogLevel::warning));
    EXPECT_EQ(PlayerPrefs::GetFloat("v"), 1.5f);
    EXPECT_FALSE(PlayerPrefs::HasKey("w"));
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(PlayerPrefs::Open(m_Dir));
    EXPECT_EQ(PlayerPrefs::GetFloat("v"), 1.5f);
}

TEST_F(PlayerPrefsTest, FlushWithoutChangesWritesNothing) {
    PlayerPrefs::SetInt("x", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    const ino_t first = Inode(Main());
    ASSERT_NE(first, 0u);

    // Having nothing to write counts as success, so Save returns true here.
    EXPECT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetInt("x", 1);  // same value: nothing changed
    // Deleting a key that is not there must not mark the store as changed either.
    PlayerPrefs::DeleteKey("absent");
    EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(Inode(Main()), first);

    PlayerPrefs::SetInt("x", 2);
    EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges());
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_NE(Inode(Main()), first);  // a new file was renamed in
}

// Sets x to `value` in a flush that `stop` cuts, then x back to 2.
void CutFlushOf(int value, PlayerPrefs::FlushStop stop) {
    // Where the cut falls decides what prefs.json is left with: 5 when only the folder sync fails,
    // since the rename has happened, but the earlier 2 when the flush stops after the temp file.
    // Memory ends at 2 either way, equal to the last full commit.
    PlayerPrefs::SetInt("x", value);
    PlayerPrefs::SetFlushStopForTests(stop);
    EXPECT_FALSE(PlayerPrefs::Save());
    PlayerPrefs::SetFlushStopForTests(PlayerPrefs::FlushStop::none);
    PlayerPrefs::SetInt("x", 2);
}

// A flush whose bytes are the ones the last flush committed leaves the files alone (no new
// prefs.json renamed in, the backup not replaced); any other bytes are written as ever. Only a
// flush that went all the way counts: after one that stopped part way the disk may hold other
// bytes, so the next flush writes even the bytes of the last committed one.
TEST_F(PlayerPrefsTest, AFlushOfTheBytesLastCommittedWritesNothing) {
    const struct {
        const char* name;
        std::function<void()> change;
        // Whether the final Save must replace prefs.json and make a backup.
        bool writes;
    } cases[] = {
        {"value changed and changed back", [] {
             // Passing through 7 marks the store as changed although its content ends up as it was
             // committed.
             PlayerPrefs::SetInt("x", 7);
             PlayerPrefs::SetInt("x", 2);
         }, false},
        {"key deleted and set again", [] {
             PlayerPrefs::DeleteKey("s");
             PlayerPrefs::SetString("s", "text");
         }, false},
        {"type changed and changed back", [] {
             PlayerPrefs::SetFloat("x", 2.0f);
             PlayerPrefs::SetInt("x", 2);
         }, false},
        {"value changed", [] { PlayerPrefs::SetInt("x", 3); }, true},
        {"same text under another type", [] { PlayerPrefs::SetString("x", "2"); }, true},
        {"key added", [] { PlayerPrefs::SetInt("y", 0); }, true},
        {"flush cut after the rename", [] { CutFlushOf(5, PlayerPrefs::FlushStop::folderSyncFails); }, true},
        {"flush cut before the rename", [] { CutFlushOf(5, PlayerPrefs::FlushStop::afterTempWrite); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share m_Dir, so DeleteAll clears what the previous case left, such as the key
        // y.
        ASSERT_TRUE(PlayerPrefs::Open(m_Dir));
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt("x", 1);
        PlayerPrefs::SetString("s", "text");
        ASSERT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::SetInt("x", 2);
        ASSERT_TRUE(PlayerPrefs::Save());
        const std::string committed = ReadFile(Main());
        const ino_t before = Inode(Main());
        fs::remove(Backup());  // a real write makes a new one

        c.change();
        // True even for the cases that end on the committed values: the mark follows the set and
        // delete calls, and the comparison of bytes is left to Save.
        EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges());
        EXPECT_TRUE(PlayerPrefs::Save());
        EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
        // Inode and backup must agree. A skipped flush touches neither, while a real one renames a
        // new prefs.json in and keeps the old one as the backup removed above.
        EXPECT_EQ(Inode(Main()) != before, c.writes);
        EXPECT_EQ(fs::exists(Backup()), c.writes);
        if (!c.writes) {
            EXPECT_EQ(ReadFile(Main()), committed);
        }

        // Written or not, the file holds the store as it stands.
        const int x = PlayerPrefs::GetInt("x", -2);
        // Read under both types so that one comparison fits every case: when x is the string "2",
        // GetInt gives the default -2 and only the text tells the value.
        const std::string xText = PlayerPrefs::GetString("x");
        const bool y = PlayerPrefs::HasKey("y");
        ASSERT_TRUE(PlayerPrefs::Open(m_Dir));
        EXPECT_EQ(PlayerPrefs::GetInt("x", -2), x);
        EXPECT_EQ(PlayerPrefs::GetString("x"), xText);
        EXPECT_EQ(PlayerPrefs::HasKey("y"), y);
        EXPECT_EQ(PlayerPrefs::GetString("s"), "text");
    }
}

TEST_F(PlayerPrefsTest, FlushKeepsThePreviousFileAsBackupAndCreatesTheFolder) {
    EXPECT_FALSE(fs::exists(m_Dir));
    CommitTwoGenerations();
    EXPECT_TRUE(fs::exists(Main()));
    EXPECT_FALSE(fs::exists(m_Dir / "prefs.json.tmp"));

    // The backup is a complete store of the previous generation.
    const fs::path other = m_Root / "other";
    fs::create_directories(other);
    // Under the main file's name in a folder of its own, the backup has to load without any
    // fallback.
    fs::copy_file(Backup(), other / "prefs.json");
    ASSERT_TRUE(PlayerPrefs::Open(other));
    EXPECT_EQ(PlayerPrefs::GetInt("x"), 1);
    ASSERT_TRUE(PlayerPrefs::Open(m_Dir));
    EXPECT_EQ(PlayerPrefs::GetInt("x"), 2);
}

// A crash or power cut in the middle of a flush leaves the last committed store readable.
TEST_F(PlayerPrefsTest, CutFlushLeavesTheCommittedStore) {
    const struct {
        const char* name;
        // Brings about the interruption while x = 2 is in memory only. The first two cases stop a
        // real Save; the last two plant a leftover temp file and never call Save.
        std::function<void(const fs::path& dir)> cut;
    } cases[] = {
        {"stopped after the temp file",
         [](const fs::path&) {
             PlayerPrefs::SetFlushStopForTests(PlayerPrefs::FlushStop::afterTempWrite);
             EXPECT_FALSE(PlayerPrefs::Save());
         }},
        {"stopped after the backup link",
         [](const fs::path&) {
             PlayerPrefs::SetFlushStopForTests(PlayerPrefs::FlushStop::afterBackup);
             EXPECT_FALSE(PlayerPrefs::Save());
         }},
        {"half-written temp file",
         [](const fs::path& dir) { WriteFile(dir / "prefs.json.tmp", R"({"format":1,"checksum":"00)"); }},
        {"empty temp file", [](const fs::path& dir) { WriteFile(dir / "prefs.json.tmp", ""); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_Dir);
        ASSERT_TRUE(PlayerPrefs::Open(m_Dir));
        PlayerPrefs::SetInt("x", 1);
        PlayerPrefs::SetString("s", "committed");
        ASSERT_TRUE(PlayerPrefs::Save());

        PlayerPrefs::SetInt("x", 2);
        c.cut(m_Dir);
        PlayerPrefs::SetFlushStopForTests(PlayerPrefs::FlushStop::none);

        // Open returns true and sets nothing aside: a leftover temp file is not damage to the
        // store. It also drops the unsaved 2, so x is 1 again.
        EXPECT_TRUE(PlayerPrefs::Open(m_Dir));
        EXPECT_EQ(PlayerPrefs::GetInt("x"), 1);
        EXPECT_EQ(PlayerPrefs::GetString("s"), "committed");
        EXPECT_TRUE(CorruptCopies(m_Dir, "prefs.json.corrupt").empty());

        // The next flush goes through over the leftovers.
        PlayerPrefs::SetInt("x", 3);
        ASSERT_TRUE(PlayerPrefs::Save());
        ASSERT_TRUE(PlayerPrefs::Open(m_Dir));
        EXPECT_EQ(PlayerPrefs::GetInt("x"), 3);
    }
}

struct Damage {
    const char* name;
    // Takes the bytes of an intact prefs.json and returns what to write in its place; many cases
    // ignore the input.
    std::function<std::string(const std::string& good)> apply;
};

// Wraps the entries text in a header whose checksum matches, so a file built here passes that
// check and has to be refused for what its entries contain.
std::string WithValidChecksum(const std::string& entries) {
    return R"({"format":1,"checksum":")" + PlayerPrefs::Checksum(entries) + R"(","entries":)" + entries + "}";
}

// Each case spoils one aspect, so that a single check has to catch it. The oversized file is the
// good one followed by 16,777,217 spaces, which JSON permits as whitespace, leaving only the size
// to object to.
const Damage kDamages[] = {
    {"not JSON", [](const std::string&) { return std::string("this is no store"); }},
    {"truncated", [](const std::string& good) { return good.substr(0, good.size() / 2); }},
    {"empty file", [](const std::string&) { return std::string(); }},
    {"wrong checksum",
     [](const std::string& good) {
         std::string bad = good;
         const auto pos = bad.find("\"value\":2");
         // "value": with its quotes and colon takes offsets 0 to 7, so offset 8 is the digit and 2
         // becomes 7. This relies on x being 2 and on the file having no space after the colon.
         bad[pos + 8] = '7';  // still JSON, different content
         return bad;
     }},
    {"not an object", [](const std::string&) { return std::string("[1,2,3]"); }},
    {"no entries", [](const std::string&) { return std::string(R"({"format":1,"checksum":"x"})"); }},
    {"unknown format", [](const std::string&) { return std::string(R"({"format":99,"checksum":"","entries":{}})"); }},
    {"entry of the wrong shape",
     [](const std::string&) { return WithValidChecksum(R"({"x":{"type":"int","value":"two"}})"); }},
    {"entry of an unknown type",
     [](const std::string&) { return WithValidChecksum(R"({"x":{"type":"double","value":2}})"); }},
    // Used to overflow the stack before the file could be set aside.
    {"nested 80,000 arrays deep",
     [](const std::string&) {
         // As many closing brackets as opening ones, so the syntax is valid and the depth is what
         // the parser has to cope with.
         const std::size_t n = 80000;
         return R"({"format":1,"checksum":"0","entries":{"a":)" + std::string(n, '[') + std::string(n, ']') + "}}";
     }},
    {"nested too deep under a valid checksum",
     [](const std::string&) { return WithValidChecksum(R"({"a":)" + std::string(100, '[') + std::string(100, ']') + "}"); }},
    {"more members than a store holds",
     [](const std::string&) {
         std::string entries = "{";
         // The bound is inclusive, giving 50,001 well-formed entries, k0 to k50000.
         for (int i = 0; i <= 50000; ++i)
             entries += (i ? ",\"k" : "\"k") + std::to_string(i) + R"(":{"type":"int","value":1})";
         return WithValidChecksum(entries + "}");
     }},
    {"larger than a store may be",
     [](const std::string& good) { return good + std::string((16u << 20) + 1, ' '); }},
};

TEST_F(PlayerPrefsTest, CorruptFileIsSetAsideAndTheBackupUsed) {
    for (const auto& d : kDamages) {
        SCOPED_TRACE(d.name);
        fs::remove_all(m_Dir);
        ASSERT_TRUE(PlayerPrefs::Open(m_Dir));
        // The damage hits the newer generation, x = 2, while the backup holds x = 1; reading 1
        // later proves which file was used.
        CommitTwoGenerations();
        const std::string damaged = d.apply(ReadFile(Main()));
        WriteFile(Main(), damaged);
        Log::ClearCapture();

        // False reports that a damaged file was found, even though the backup supplied usable
        // values.
        EXPECT_FALSE(PlayerPrefs::Open(m_Dir));
        EXPECT_EQ(PlayerPrefs::GetInt("x"), 1);  // the backup's generation
        EXPECT_TRUE(Log::Contains(Main().string(), LogLevel::error));
        EXPECT_TRUE(Log::Contains("prefs.json.bak", LogLevel::error));

        // What the player had is kept byte for byte under a name of its own.
        const auto copies = CorruptCopies(m_Dir, "prefs.json.corrupt-");
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(ReadFile(copies[0]), damaged);
        const std::string stamp = copies[0].filename().string().substr(std::string("prefs.json.corrupt-").size());
        // The name ends in the time of setting aside, in seconds since the epoch; the 5 seconds
        // allow for a slow run.
        EXPECT_NEAR(std::stoll(stamp), static_cast<long long>(std::time(nullptr)), 5);

        // The next flush writes a good prefs.json from the backup's values.
        ASSERT_TRUE(PlayerPrefs::Save());
        ASSERT_TRUE(PlayerPrefs::Open(m_Dir));
        EXPECT_EQ(PlayerPrefs::GetInt("x"), 1);
        // The flush must leave the copy that was set aside alone.
        EXPECT_EQ(ReadFile(copies[0]), damaged);
    }
}

// Only a regular file is read: a FIFO would block the start for ever, and a folder is no empty
// file. Either is moved aside like a damaged file, and the backup is used.
TEST_F(PlayerPrefsTest, SomethingOtherThanAFileIsSetAsideAndTheBackupUsed) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
    } cases[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "a FIFO, not a file"},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "a folder, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_Dir);
        ASSERT_TRUE(PlayerPrefs::Open(m_Dir));
        CommitTwoGenerations();
        // mkfifo fails on a name that exists, so the regular file has to go first.
        fs::remove(Main());
        c.make(Main());
        Log::ClearCapture();

        // This returns only if Open checks the kind of file before reading: opening a FIFO for
        // reading waits for a writer, and none ever comes.
        EXPECT_FALSE(PlayerPrefs::Open(m_Dir));
        EXPECT_EQ(PlayerPrefs::GetInt("x"), 1);
        EXPECT_TRUE(Log::Contains(c.reason, LogLevel::error));
        EXPECT_EQ(CorruptCopies(m_Dir, "prefs.json.corrupt-").size(), 1u);
        ASSERT_TRUE(PlayerPrefs::Save());
        EXPECT_TRUE(fs::is_regular_file(Main()));
        ASSERT_TRUE(PlayerPrefs::Open(m_Dir));
        EXPECT_EQ(PlayerPrefs::GetInt("x"), 1);
    }
}

// The new backup is linked under a name of its own and renamed over the old one, so a flush cut
// at any point leaves a backup: here, between the two steps, the old one is still in place.
TEST_F(PlayerPrefsTest, ABackupIsThereAtEveryStepOfAFlush) {
    CommitTwoGenerations();
    PlayerPrefs::SetInt("x", 3);
    PlayerPrefs::SetFlushStopForTests(PlayerPrefs::FlushStop::afterBackupStaged);
    // On disk prefs.json now holds 2 and the backup still 1; the 3 exists only in memory.
    EXPECT_FALSE(PlayerPrefs::Save());
    PlayerPrefs::SetFlushStopForTests(PlayerPrefs::FlushStop::none);
    ASSERT_TRUE(fs::exists(Backup()));
    EXPECT_NE(ReadFile(Backup()).find(R"("value":1)"), std::string::npos);

    EXPECT_TRUE(PlayerPrefs::Open(m_Dir));
    EXPECT_EQ(PlayerPrefs::GetInt("x"), 2);
    PlayerPrefs::SetInt("x", 3);
    ASSERT_TRUE(PlayerPrefs::Save());
    // The completed flush moves both files on by one generation: prefs.json goes from 2 to 3, the
    // backup from 1 to 2.
    EXPECT_NE(ReadFile(Backup()).find(R"("value":2)"), std::string::npos);
    EXPECT_FALSE(fs::exists(m_Dir / "prefs.json.bak.tmp"));
    ASSERT_TRUE(PlayerPrefs::Open(m_Dir));
    EXPECT_EQ(PlayerPrefs::GetInt("x"), 3);
}

// Until the folder is synced the rename may not survive a power cut: the flush is no success, and
// the store stays marked as changed so that the next flush writes again.
TEST_F(PlayerPrefsTest, AFolderThatCannotBeSyncedFailsTheFlush) {
    PlayerPrefs::SetInt("x", 1);
    PlayerPrefs::SetFlushStopForTests(PlayerPrefs::FlushStop::folderSyncFails);
    EXPECT_FALSE(PlayerPrefs::Save());
    // Memory and disk already agree here, yet the mark has to stay, or the next Save would have no
    // reason to try again.
    EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges());
    EXPECT_TRUE(Log::Contains("cannot sync the folder", LogLevel::error));
    PlayerPrefs::SetFlushStopForTests(PlayerPrefs::FlushStop::none);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
}

// A data folder several levels below anything that exists is created at the first flush.
TEST_F(PlayerPrefsTest, TheFirstFlushCreatesTheWholeDataFolder) {
    const fs::path deep = m_Root / "a" / "b" / "wardwalk";
    // A folder that does not exist opens as an empty store and is not an error.
    ASSERT_TRUE(PlayerPrefs::Open(deep));
    PlayerPrefs::SetInt("x", 4);
    ASSERT_TRUE(PlayerPrefs::Save());
    ASSERT_TRUE(PlayerPrefs::Open(deep));
    EXPECT_EQ(PlayerPrefs::GetInt("x"), 4);
}

TEST_F(PlayerPrefsTest, CorruptFileWithoutAUsableBackupGivesAnEmptyStore) {
    for (bool backupCorruptToo : {false, true}) {
        SCOPED_TRACE(backupCorruptToo ? "backup corrupt too" : "no backup");
        fs::remove_all(m_Dir);
        // WriteFile does not create folders, and no flush has run that would have.
        fs::create_directories(m_Dir);
        WriteFile(Main(), "{\"format\":1,");
        // An empty backup counts as corrupt, not as an empty store, and is set aside under its own
        // name.
        if (backupCorruptToo) WriteFile(Backup(), "");
        Log::ClearCapture();

        EXPECT_FALSE(PlayerPrefs::Open(m_Dir));
        EXPECT_FALSE(PlayerPrefs::HasKey("x"));
        EXPECT_TRUE(Log::Contains(Main().string(), LogLevel::error));
        EXPECT_EQ(CorruptCopies(m_Dir, "prefs.json.corrupt-").size(), 1u);
        EXPECT_EQ(CorruptCopies(m_Dir, "prefs.json.bak.corrupt-").size(), backupCorruptToo ? 1u : 0u);

        PlayerPrefs::SetInt("x", 5);
        ASSERT_TRUE(PlayerPrefs::Save());
        ASSERT_TRUE(PlayerPrefs::Open(m_Dir));
        EXPECT_EQ(PlayerPrefs::GetInt("x"), 5);
    }
}

TEST_F(PlayerPrefsTest, SettingAsideNeverOverwritesAnEarlierCopy) {
    fs::create_directories(m_Dir);
    const long long now = static_cast<long long>(std::time(nullptr));
    // Takes both the plain name and the "-1" name for seven seconds around now. Whichever second
    // Open runs in, it has to find a further free name.
    for (long long t = now - 1; t <= now + 5; ++t) {
        WriteFile(m_Dir / ("prefs.json.corrupt-" + std::to_string(t)), "earlier " + std::to_string(t));
        WriteFile(m_Dir / ("prefs.json.corrupt-" + std::to_string(t) + "-1"), "earlier -1");
    }
    WriteFile(Main(), "garbage");

    EXPECT_FALSE(PlayerPrefs::Open(m_Dir));
    for (long long t = now - 1; t <= now + 5; ++t) {
        EXPECT_EQ(ReadFile(m_Dir / ("prefs.json.corrupt-" + std::to_string(t))), "earlier " + std::to_string(t));
        EXPECT_EQ(ReadFile(m_Dir / ("prefs.json.corrupt-" + std::to_string(t) + "-1")), "earlier -1");
    }
    int garbage = 0;
    for (const auto& p : CorruptCopies(m_Dir, "prefs.json.corrupt-"))
        if (ReadFile(p) == "garbage") ++garbage;
    // Exactly one copy holds the damaged content, and prefs.json is gone: the file was moved, not
    // duplicated.
    EXPECT_EQ(garbage, 1);
    EXPECT_FALSE(fs::exists(Main()));
}

TEST_F(PlayerPrefsTest, MissingFileWithABackupUsesTheBackup) {
    CommitTwoGenerations();
    fs::remove(Main());
    // A missing file is milder than a damaged one: Open succeeds and logs a warning, not an error.
    EXPECT_TRUE(PlayerPrefs::Open(m_Dir));
    EXPECT_EQ(PlayerPrefs::GetInt("x"), 1);
    EXPECT_TRUE(Log::Contains(Main().string(), LogLevel::warning));
    // The values came from the backup and prefs.json does not hold them, so they count as unsaved.
    EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges());
}

TEST_F(PlayerPrefsTest, FailedFlushLogsKeepsMemoryAndRetries) {
    const struct {
        const char* name;
        // Chooses the folder for the case, hands it back through dir and sets up the obstacle;
        // unblock removes it again.
        std::function<void(const fs::path& root, fs::path* dir)> block;
        std::function<void(const fs::path& dir)> unblock;
    } cases[] = {
        {"data folder path is a file",
         [](const fs::path& root, fs::path* dir) {
             *dir = root / "blocked";
             WriteFile(*dir, "a file where the folder should be");
         },
         [](const fs::path& dir) { fs::remove(dir); }},
        {"temp file cannot be written",
         [](const fs::path& root, fs::path* dir) {
             *dir = root / "d2";
             // A folder with something in it takes the temp file's name, so it can be neither
             // opened for writing nor removed by a plain delete.
             fs::create_directories(*dir / "prefs.json.tmp" / "inside");
         },
         [](const fs::path& dir) { fs::remove_all(dir / "prefs.json.tmp"); }},
        {"prefs.json cannot be replaced",
         [](const fs::path& root, fs::path* dir) {
             *dir = root / "d3";
             fs::create_directories(*dir);
         },
         [](const fs::path& dir) { fs::remove_all(dir / "prefs.json"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path dir;
        c.block(m_Root, &dir);
        PlayerPrefs::Open(dir);
        // A folder standing where prefs.json goes is put there after Open, which would set it aside.
        if (std::string(c.name) == "prefs.json cannot be replaced") fs::create_directories(dir / "prefs.json" / "x");
        PlayerPrefs::SetString("progress", "keep me");
        Log::ClearCapture();

        EXPECT_FALSE(PlayerPrefs::Save());
        EXPECT_TRUE(Log::Contains((dir / "prefs.json").string(), LogLevel::error));
        EXPECT_EQ(PlayerPrefs::GetString("progress"), "keep me");
        EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges());
        // No temp file may be left behind by the failed flush. The check is for a regular file
        // because one case puts a folder under that name on purpose.
        EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp") && fs::is_regular_file(dir / "prefs.json.tmp"));

        c.unblock(dir);
        // Nothing is set again before this Save, so "keep me" can only come from the memory that
        // outlived the failure.
        EXPECT_TRUE(PlayerPrefs::Save());
        ASSERT_TRUE(PlayerPrefs::Open(dir));
        EXPECT_EQ(PlayerPrefs::GetString("progress"), "keep me");
    }
}

TEST_F(PlayerPrefsTest, DefaultDataDirFollowsXdgThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied before the first setenv, which may invalidate what getenv returned. From then on the
    // old pointers are only tested for null, to tell unset from empty.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const std::string savedHome = oldHome ? oldHome : "";

    const struct {
        // An unset, empty or relative XDG_DATA_HOME falls back to .local/share under HOME; only an
        // absolute path is used.
        const char* xdg;  // nullptr: unset
        const char* home;
        const char* expected;
    } cases[] = {
        {"/xdg/data", "/home/p", "/xdg/data/wardwalk"},
        {nullptr, "/home/p", "/home/p/.local/share/wardwalk"},
        {"", "/home/p", "/home/p/.local/share/wardwalk"},
        {"relative/data", "/home/p", "/home/p/.local/share/wardwalk"},
    };
    for (const auto& c : cases) {
        if (c.xdg) ::setenv("XDG_DATA_HOME", c.xdg, 1);
        else ::unsetenv("XDG_DATA_HOME");
        ::setenv("HOME", c.home, 1);
        EXPECT_EQ(PlayerPrefs::DefaultDataDir(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }

    // The environment belongs to the whole process, so it is put back for later tests, and a
    // variable that was unset becomes unset again.
    if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
    else ::unsetenv("HOME");
}

// Pins the checksum to fixed values, because a change of algorithm would make existing files fail
// their check. With no input the result is the 64-bit offset basis. For "a" the last byte is XORed
// first, 0x25 ^ 0x61 = 0x44, and then the whole is multiplied by the FNV prime; multiplying first
// would give another value.
TEST(PlayerPrefsChecksum, IsFnv1a64) {
    EXPECT_EQ(PlayerPrefs::Checksum(""), "cbf29ce484222325");
    EXPECT_EQ(PlayerPrefs::Checksum("a"), "af63dc4c8601ec8c");
}

}  // namespace
