/*
 * Runs SaveManager against a PlayerPrefs store opened in a temporary directory of its own. The
 * manager keeps named string entries as one JSON object under the store key "G.save": it reads
 * that text on first use, answers from memory afterwards, and writes the whole object back on Save
 * and Remove. Tests therefore look from two sides, through Load for what the manager answers and
 * through Stored for the text in the store. A test that plants its own text has to do so before
 * the first Load, or after ResetForTests, which makes the next call read the store again.
 */
#include "data/SaveManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::PlayerPrefs;

namespace {

class SaveManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the template has to be a writable
        // string that outlives the call.
        std::string templ = (fs::path(::testing::TempDir()) / "wardwalk-save-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        m_Dir = templ;
        PlayerPrefs::Open(m_Dir);
        // The manager's memory outlives a single test, so without this reset the first Load could
        // answer from the previous test's document.
        SaveManager::ResetForTests();
        Log::StartCapture();
    }
    void TearDown() override {
        Log::StopCapture();
        SaveManager::ResetForTests();
        std::error_code ec;
        fs::remove_all(m_Dir, ec);
        // Nothing of this test's store may reach the next test.
        std::string templ = (fs::path(::testing::TempDir()) / "wardwalk-save-idle-XXXXXX").string();
        if (::mkdtemp(templ.data())) {
            PlayerPrefs::Open(templ);
            fs::remove_all(templ, ec);
        }
    }

    // The fallback text tells a missing key apart from one that holds an empty string.
    static std::string Stored() { return PlayerPrefs::GetString("G.save", "<absent>"); }

    fs::path m_Dir;
};

TEST_F(SaveManagerTest, FreshStoreAnswersDefaultsAndFirstSaveCreatesTheDocument) {
    EXPECT_EQ(SaveManager::Load("G.GameEvent", std::nullopt), std::nullopt);
    EXPECT_EQ(SaveManager::Load("G.Tutorial.1", "0"), "0");
    EXPECT_FALSE(PlayerPrefs::HasKey("G.save"));  // reading writes nothing

    SaveManager::Save("G.GameEvent", R"({"m_CompleteEvents":["教学"]})");
    // The record is JSON itself but is stored as a plain string, which is why its inner quotes are
    // escaped.
    EXPECT_EQ(Stored(), R"({"G.GameEvent":"{\"m_CompleteEvents\":[\"教学\"]}"})");
    EXPECT_EQ(SaveManager::Load("G.GameEvent"), R"({"m_CompleteEvents":["教学"]})");
}

TEST_F(SaveManagerTest, ReplacingAnEntryKeepsItsPlace) {
    SaveManager::Save("G.room.receptionDesk", "a");
    SaveManager::Save("G.room.dentalRoom1", "b");
    SaveManager::Save("G.Avatar.0", "c");
    SaveManager::Save("G.room.dentalRoom1", "B");
    EXPECT_EQ(Stored(), R"({"G.room.receptionDesk":"a","G.room.dentalRoom1":"B","G.Avatar.0":"c"})");

    SaveManager::Remove("G.room.receptionDesk");
    SaveManager::Save("G.room.receptionDesk", "a");  // a removed entry comes back at the end
    EXPECT_EQ(Stored(), R"({"G.room.dentalRoom1":"B","G.Avatar.0":"c","G.room.receptionDesk":"a"})");
}

TEST_F(SaveManagerTest, RemovingAnAbsentEntryStillRewritesTheDocument) {
    SaveManager::Save("G.Avatar.0", "x");
    // Deletes the text behind the manager's back, so the entry checked below can only have come
    // from its memory.
    PlayerPrefs::DeleteKey("G.save");
    SaveManager::Remove("G.Avatar.7");
    EXPECT_EQ(Stored(), R"({"G.Avatar.0":"x"})");
}

TEST_F(SaveManagerTest, RecordsWithQuotesAndControlCharactersComeBackIdentical) {
    // Mixes escapes that belong to the record's own JSON (a backslash followed by n) with real
    // control characters after the closing brace; the two must not be confused on the way back.
    const std::string record =
        "{\"roomData\":\"{\\\"unlock\\\":true,\\\"level\\\":1}\",\"note\":\"line\\nbreak\"}\n\t\r\b\f end \"牙1房_锁\"";
    SaveManager::Save("G.room.dentalRoom1", record);
    const std::string stored = Stored();
    // One line, with the record escaped inside it, printed as the JSON library prints it.
    EXPECT_EQ(stored.find('\n'), std::string::npos);
    EXPECT_EQ(stored, engine::json::Dump(*engine::json::Parse(stored)));
    EXPECT_NE(stored.find("\\n\\t\\r\\b\\f"), std::string::npos) << stored;

    // Back from the text in the store, and back from the file after a flush.
    SaveManager::ResetForTests();
    EXPECT_EQ(SaveManager::Load("G.room.dentalRoom1"), record);
    ASSERT_TRUE(PlayerPrefs::Save());
    // Reopening after the flush makes the file the source of the values, and the reset below then
    // forces the manager to read them.
    ASSERT_TRUE(PlayerPrefs::Open(m_Dir));
    SaveManager::ResetForTests();
    EXPECT_EQ(SaveManager::Load("G.room.dentalRoom1"), record);
}

TEST_F(SaveManagerTest, TheStoreIsReadOnlyOnce) {
    PlayerPrefs::SetString("G.save", R"({"a":"1"})");
    EXPECT_EQ(SaveManager::Load("a"), "1");
    PlayerPrefs::SetString("G.save", R"({"a":"2"})");
    EXPECT_EQ(SaveManager::Load("a"), "1");
}

TEST_F(SaveManagerTest, AnEntryHoldingNoStringCountsAsMissing) {
    PlayerPrefs::SetString("G.save", R"({"n":5,"o":{"x":1},"s":"ok"})");
    EXPECT_EQ(SaveManager::Load("n", "def"), "def");
    EXPECT_EQ(SaveManager::Load("o"), std::nullopt);
    EXPECT_EQ(SaveManager::Load("s"), "ok");
    // Kept as they were when the document is written back.
    SaveManager::Save("s", "new");
    EXPECT_EQ(Stored(), R"({"n":5,"o":{"x":1},"s":"new"})");
    // Saving over such a member makes it a string entry in its place.
    SaveManager::Save("n", "6");
    EXPECT_EQ(Stored(), R"({"n":"6","o":{"x":1},"s":"new"})");
}

TEST_F(SaveManagerTest, UnreadableDocumentIsKeptAsideNotWiped) {
    std::string manyMembers = "{";
    // The inclusive bound gives 50,001 members, "G.0" to "G.50000", with a comma before each but
    // the first.
    for (int i = 0; i <= 50000; ++i) manyMembers += (i ? ",\"G." : "\"G.") + std::to_string(i) + "\":\"\"";
    manyMembers += "}";
    // Nested 80,000 deep, which used to overflow the stack; more members than a document holds.
    const std::string damaged[] = {R"({"G.Avatar.0":"{\"avatarID\":0)", "[1,2]", R"("text")", "42",
                                   R"({"G.room":)" + std::string(80000, '[') + std::string(80000, ']') + "}",
                                   manyMembers, "\xff"};
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text.substr(0, 40));
        // Also clears the copy kept in the previous round; otherwise this round's text would land
        // under "G.save.corrupt.2".
        PlayerPrefs::DeleteAll();
        SaveManager::ResetForTests();
        PlayerPrefs::SetString("G.save", text);
        Log::ClearCapture();

        EXPECT_EQ(SaveManager::Load("G.Avatar.0", "none"), "none");
        EXPECT_TRUE(Log::Contains("G.save.corrupt", LogLevel::error));
        EXPECT_EQ(PlayerPrefs::GetString("G.save.corrupt"), text);

        // After a failed read the document starts empty, so the save writes just this entry and
        // leaves the kept copy alone.
        SaveManager::Save("G.Avatar.0", "{}");
        EXPECT_EQ(Stored(), R"({"G.Avatar.0":"{}"})");
        EXPECT_EQ(PlayerPrefs::GetString("G.save.corrupt"), text);
    }

    // A second bad document does not replace the first one kept.
    SaveManager::ResetForTests();
    // The loop's last round left "\xff" under "G.save.corrupt", so this text needs the next free
    // name.
    PlayerPrefs::SetString("G.save", "also bad");
    SaveManager::Load("x");
    EXPECT_EQ(PlayerPrefs::GetString("G.save.corrupt"), "\xff");
    EXPECT_EQ(PlayerPrefs::GetString("G.save.corrupt.2"), "also bad");
}

// A record inside the document is read by its owner within the same bounds.
TEST_F(SaveManagerTest, ARecordNestedTooDeepIsTreatedAsMissing) {
    // To the outer document these brackets are only characters in a string, so it loads normally;
    // the depth matters once ParseObject reads the record itself.
    SaveManager::Save("G.Avatar.0", R"({"a":)" + std::string(80000, '[') + std::string(80000, ']') + "}");
    SaveManager::ResetForTests();
    const auto record = SaveManager::Load("G.Avatar.0");
    ASSERT_TRUE(record);
    EXPECT_FALSE(engine::json::ParseObject(*record, "G.Avatar.0"));
    EXPECT_TRUE(Log::Contains("G.Avatar.0", LogLevel::error));
}

TEST_F(SaveManagerTest, EmptyStoredTextStartsAnEmptyDocumentQuietly) {
    PlayerPrefs::SetString("G.save", "");
    EXPECT_EQ(SaveManager::Load("a"), std::nullopt);
    EXPECT_FALSE(Log::Contains("", LogLevel::error));
    EXPECT_FALSE(PlayerPrefs::HasKey("G.save.corrupt"));
}

}  // namespace
