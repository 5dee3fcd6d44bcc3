/*
 * Checks the game settings at each stage: lookups on a small table built in code, the content of
 * the authored asset, the errors for damaged files, and loading from an assets folder. The damage
 * cases parse the authored text, change one thing in a copy of the JSON, write it out and parse it
 * again, so they depend on the asset being valid and on its row order. The loading tests work on
 * process-wide state: the settings instance, the assets root and the log capture. Their fixtures
 * therefore put that state back after each test, and call ResetForTests so that the next one does
 * not read settings left behind.
 */
#include "data/GameSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"

namespace fs = std::filesystem;
namespace json = engine::json;
using engine::Log;
using engine::LogLevel;

namespace {

// Gives an empty string when the asset cannot be read; that is no JSON, so the fault test stops at
// its first ASSERT instead of running the damage cases on nothing.
std::string AuthoredText() {
    auto text = engine::Resources::LoadText(GameSettings::kResource);
    return text ? *text : std::string();
}

// --- lookups, on a small table made here ---

GameSettings SmallTable() {
    // The ids and numbers differ between the records so that a wrong pick shows: speed 5 is the
    // player, 2 and 3 are the customers c1 and c2.
    GameSettings s;
    s.playerPropety = {"player", "owner", 2, 5};
    s.m_CustomerProperty = NPCProperty{"Avatar", {{"c1", "", 1, 2}, {"c2", "", 1, 3}}, {"customer_a", "customer_b"}};
    s.m_DoctorProperty = NPCProperty{"Avatar", {{"d1", "dentist", 4, 3}}, {"doctor_a"}};
    // Two rows share the id "coffee" on purpose, with different titles, to show which of them a
    // lookup returns.
    s.m_ItemProperties = {{"coffee", ItemType::sustain, 30, ItemEffectType::actionTime, -0.5f, "Coffee", ""},
                          {"coffee", ItemType::consume, 0, ItemEffectType::cash, 9, "Second", ""}};
    return s;
}

// What a failed lookup must hand back: a record with empty texts and zero numbers, which callers
// get by value and can read without a null check.
void ExpectEmpty(const AvatarProperty& p) {
    EXPECT_EQ(p.id, "");
    EXPECT_EQ(p.desc, "");
    EXPECT_EQ(p.actionTime, 0.0f);
    EXPECT_EQ(p.moveSpeed, 0.0f);
}

// Each test gets its own copy of the small table, so it may reset a set or clear a list without
// touching the next test. The log is captured because a failed lookup reports itself only there
// and through an empty record.
class GameSettingsLookupTest : public ::testing::Test {
protected:
    void SetUp() override { Log::StartCapture(); }
    void TearDown() override { Log::StopCapture(); }
    GameSettings s = SmallTable();
};

// The player id is matched before the type is looked at, so asking for it as a customer or a
// doctor still gives the player record.
TEST_F(GameSettingsLookupTest, PlayerIdAnswersThePlayerRecordWhateverTheType) {
    for (AvatarType t : {AvatarType::customer, AvatarType::doctor, AvatarType::player}) {
        const auto p = s.GetAvatarProperty("player", t);
        EXPECT_EQ(p.id, "player");
        EXPECT_EQ(p.moveSpeed, 5.0f);
    }
    // Every message contains the empty text, so this says that no error at all was logged.
    EXPECT_FALSE(Log::Contains("", LogLevel::error));
}

TEST_F(GameSettingsLookupTest, IdsAreLookedUpOnlyAmongTheirType) {
    EXPECT_EQ(s.GetAvatarProperty("d1", AvatarType::doctor).desc, "dentist");
    EXPECT_EQ(s.GetAvatarProperty("c2", AvatarType::customer).moveSpeed, 3.0f);

    // The first two ids exist, but under the other type. "c1" as a player fails because only the
    // player's own id answers for that type, and the empty id matches no record.
    const struct {
        const char* id;
        AvatarType type;
    } misses[] = {{"d1", AvatarType::customer}, {"c1", AvatarType::doctor}, {"c1", AvatarType::player}, {"", AvatarType::doctor}};
    for (const auto& m : misses) {
        // Without this, a message from an earlier round could satisfy the check, as "c1" is asked
        // for twice.
        Log::ClearCapture();
        ExpectEmpty(s.GetAvatarProperty(m.id, m.type));
        // The id is joined straight onto "Avatar", so "d1" is logged as "Avatard1" and the empty
        // id as "Avatar" followed directly by the rest of the sentence.
        EXPECT_TRUE(Log::Contains(std::string("Avatar") + m.id + "，并没有录入数据！！", LogLevel::error)) << m.id;
    }

    // A missing set is no crash: the lookup just finds nothing.
    s.m_DoctorProperty.reset();
    ExpectEmpty(s.GetAvatarProperty("d1", AvatarType::doctor));
}

TEST_F(GameSettingsLookupTest, NpcPropertyExistsOnlyForDoctorsAndCustomers) {
    // Addresses are compared, not contents: the result points into the settings object and is no
    // copy, so it must not be used after the set is reset.
    EXPECT_EQ(s.GetNPCProperty(AvatarType::doctor), &*s.m_DoctorProperty);
    EXPECT_EQ(s.GetNPCProperty(AvatarType::customer), &*s.m_CustomerProperty);
    EXPECT_EQ(s.GetNPCProperty(AvatarType::player), nullptr);
    s.m_CustomerProperty.reset();
    EXPECT_EQ(s.GetNPCProperty(AvatarType::customer), nullptr);
}

TEST_F(GameSettingsLookupTest, ItemLookupTakesTheFirstMatchOrLogs) {
    // The second row would answer "Second", so the order of the rows in the table decides.
    EXPECT_EQ(s.GetItemProperty("coffee").title, "Coffee");
    const auto missing = s.GetItemProperty("tea");
    EXPECT_TRUE(Log::Contains("物品tea，并没有录入数据！！", LogLevel::error));
    EXPECT_EQ(missing.id, "");
    EXPECT_EQ(missing.value, 0.0f);
    EXPECT_EQ(missing.activeTime, 0.0f);
}

TEST_F(GameSettingsLookupTest, RandomDrawsCoverTheirListAndNothingElse) {
    // A fixed seed makes the 200 draws the same on every run, so the test cannot fail by chance
    // now and then.
    engine::Random::InitState(12345);
    std::set<std::string> figures, properties;
    for (int i = 0; i < 200; ++i) {
        figures.insert(s.GetRandomAvatarFigureID(AvatarType::customer));
        properties.insert(s.GetRandomAvatarProperty(AvatarType::customer).id);
    }
    // Comparing whole sets checks both halves: each entry was drawn at least once, and nothing
    // outside the list came up.
    EXPECT_EQ(figures, (std::set<std::string>{"customer_a", "customer_b"}));
    EXPECT_EQ(properties, (std::set<std::string>{"c1", "c2"}));
    EXPECT_EQ(s.GetRandomAvatarFigureID(AvatarType::doctor), "doctor_a");

    // There is no set for the player type, so there is nothing to draw from.
    EXPECT_EQ(s.GetRandomAvatarFigureID(AvatarType::player), "");
    ExpectEmpty(s.GetRandomAvatarProperty(AvatarType::player));
    // Empty lists and missing sets give nothing rather than an out-of-range pick.
    s.m_DoctorProperty->figureIDs.clear();
    // Figures and records are separate lists, each drawn from on its own, so both are emptied
    // here.
    s.m_DoctorProperty->avatarProperties.clear();
    EXPECT_EQ(s.GetRandomAvatarFigureID(AvatarType::doctor), "");
    ExpectEmpty(s.GetRandomAvatarProperty(AvatarType::doctor));
    s.m_CustomerProperty.reset();
    EXPECT_EQ(s.GetRandomAvatarFigureID(AvatarType::customer), "");
}

// --- the authored asset ---

class AuthoredSettingsTest : public ::testing::Test {
protected:
    // Loading explicitly gives the reason when the asset is refused. The ASSERT keeps the test
    // body from running on empty settings.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(GameSettings::Load(&error)) << error;
    }
    void TearDown() override { GameSettings::ResetForTests(); }
    // Bound while the fixture is constructed, before SetUp runs. The tests read through it after
    // Load, so they count on Load filling the object that GetInstance handed out rather than
    // making another.
    const GameSettings& s = GameSettings::GetInstance();
};

TEST_F(AuthoredSettingsTest, OneRowPerRoomWithLevelTablesAndPeople) {
    const RoomType rooms[] = {RoomType::receptionDesk, RoomType::dentalRoom1, RoomType::dentalRoom2,
                              RoomType::surgicalRoom1, RoomType::surgicalRoom2, RoomType::restroom,
                              RoomType::restroomStore};
    // Together with the loop below, which finds a row for each of the 7 types, a count of 7 means
    // no type has two rows and none is extra.
    EXPECT_EQ(s.roomDataProperties.size(), std::size(rooms));
    for (RoomType t : rooms) {
        SCOPED_TRACE(std::string(RoomTypeName(t)));
        const RoomDataProperty* row = s.GetRoomDataProperty(t);
        ASSERT_NE(row, nullptr);
        // Worked out from the type and not read from the row, so that a wrong treatment flag in
        // the asset is caught.
        const bool treats = t == RoomType::dentalRoom1 || t == RoomType::dentalRoom2 ||
                            t == RoomType::surgicalRoom1 || t == RoomType::surgicalRoom2;
        EXPECT_EQ(row->treatment, treats);
        if (t == RoomType::restroomStore) continue;  // the store reads no row of its own
        EXPECT_GE(row->roomLevelupData.size(), 5u);
        EXPECT_GE(row->npcLevelupData.size(), 5u);
        // The doctor this room hires is one the tables know.
        EXPECT_EQ(s.GetAvatarProperty(row->npcData.propertyID, AvatarType::doctor).id, row->npcData.propertyID);
        const auto& figures = s.m_DoctorProperty->figureIDs;
        EXPECT_NE(std::find(figures.begin(), figures.end(), row->npcData.figureID), figures.end());
        for (const auto& level : row->npcLevelupData) {
            EXPECT_GT(level.actionTime, 0.0f);
            EXPECT_GT(level.moveSpeed, 0.0f);
        }
        // Only treating rooms must have a price; the other rows are not held to any value here.
        if (treats) {
            EXPECT_GT(row->treatmentCost, 0);
        }
    }
    EXPECT_EQ(s.GetRoomDataProperty(RoomType::nil), nullptr);

    // The sets are optional, so they are checked before the lines below reach into them.
    ASSERT_TRUE(s.m_CustomerProperty && s.m_DoctorProperty);
    EXPECT_EQ(s.m_CustomerProperty->avatarPoolID, "Avatar");
    EXPECT_GE(s.m_CustomerProperty->figureIDs.size(), 4u);
    EXPECT_FALSE(s.m_ItemProperties.empty());
    EXPECT_TRUE(s.useSave);
    // Passes from 3 to 5, which leaves room for tuning the value without editing the test.
    EXPECT_NEAR(s.gateWayLineSpawnCustomerTime, 4.0f, 1.0f);
    EXPECT_GT(s.moneyStackPerCashNum, 0);
    EXPECT_GT(s.moneyStackMaxLayerNum, 0);
    EXPECT_GT(s.restroomData.customerActionTime, 0.0f);
    EXPECT_GT(s.restroomData.playerActionTime, 0.0f);
    ASSERT_FALSE(s.levelExps.empty());
    // Equal neighbours still count as sorted; only a threshold lower than the one before it fails.
    EXPECT_TRUE(std::is_sorted(s.levelExps.begin(), s.levelExps.end()));
}

// Plays the unlock ladders through, by the rooms' rules: an unlock waits for its lock events; a
// level waits for them only when its row has an event of its own; buying a level completes the
// event of the row reached (treatment rooms, and every doctor, complete the row left as well),
// except in the reception desk and the rest room, which complete only the row they leave. Every
// room and doctor must reach its top level, and every event named must be reached.
TEST_F(AuthoredSettingsTest, EveryRoomAndDoctorCanBeBoughtInSomeOrder) {
    // Collects every event the rows can complete. The first entry is put in by hand because no row
    // carries it.
    std::set<std::string> named{"教学"};  // the tutorial completes this one
    auto addEvent = [&](const LevelupEvent& e) {
        if (!e.eventID.empty()) {
            // insert reports false for an id already in the set. A shared id would let one
            // purchase open what waits for the other, and a row reusing the tutorial's id fails
            // here as well.
            EXPECT_TRUE(named.insert(e.eventID).second) << "event used twice: " << e.eventID;
        }
    };
    for (const auto& row : s.roomDataProperties) {
        if (row.roomType == RoomType::restroomStore) continue;
        addEvent(row.roomUnlockData.eventProperty);
        addEvent(row.npcUnlockData.eventProperty);
        for (const auto& l : row.roomLevelupData) addEvent(l.eventProperty);
        for (const auto& l : row.npcLevelupData) addEvent(l.eventProperty);
    }
    // The milestones that are reported to analytics all exist.
    for (const char* id : {"接人_锁", "休房_锁", "牙1房_Lv2", "牙1房_Lv3", "牙2房_锁", "牙2房_Lv2", "牙2房_Lv3",
                           "外1房_锁", "外1房_Lv2", "外1房_Lv3", "外2房_锁", "外2房_Lv2", "外2房_Lv3", "牙1人_锁",
                           "牙1人_Lv2", "牙1人_Lv3", "牙2人_锁", "牙2人_Lv2", "牙2人_Lv3", "外1人_锁", "外1人_Lv2",
                           "外1人_Lv3", "外2人_锁", "外2人_Lv2", "外2人_Lv3"})
        EXPECT_TRUE(named.count(id)) << id;

    // The events completed so far. Entries are only added, so a purchase can never close what
    // another one opened, and trying a single order is enough to show that everything can be
    // reached.
    std::set<std::string> done;
    // An empty list, or one holding only empty ids, locks nothing. Otherwise each id in it must
    // have been completed.
    auto locksDone = [&](const LevelupEvent& e) {
        for (const auto& l : e.lockEventID)
            if (!l.empty() && !done.count(l)) return false;
        return true;
    };
    // A row without an event of its own is on offer even if it lists locks, so its locks are not
    // looked at.
    auto levelOffered = [&](const LevelupEvent& e) { return e.eventID.empty() || locksDone(e); };
    auto complete = [&](const LevelupEvent& e) {
        if (!e.eventID.empty()) done.insert(e.eventID);
    };
    // Levels are indexes into the level tables: 0 is the row a room or doctor has on opening, and
    // the top is size - 1.
    struct Ladder {
        bool roomOpen = false, npcOpen = false;
        std::size_t roomLevel = 0, npcLevel = 0;
    };
    std::vector<Ladder> ladders(s.roomDataProperties.size());
    // Passes over all rooms until one of them changes nothing. Several are needed because a room
    // may wait for an event of a later row. It ends, since each change opens something for good or
    // raises a level that is bounded by its table.
    for (bool progress = true; progress;) {
        progress = false;
        for (std::size_t i = 0; i < ladders.size(); ++i) {
            const auto& row = s.roomDataProperties[i];
            auto& l = ladders[i];
            if (row.roomType == RoomType::restroomStore) continue;
            const bool leavesOnly = row.roomType == RoomType::receptionDesk || row.roomType == RoomType::restroom;
            // Costs are left out on purpose: the ladder is about order, and the player is taken to
            // have the money.
            if (!l.roomOpen && locksDone(row.roomUnlockData.eventProperty)) {
                l.roomOpen = progress = true;
                complete(row.roomUnlockData.eventProperty);
                // Opening the first dental room counts as playing the tutorial, which is how its
                // event gets into done.
                if (row.roomType == RoomType::dentalRoom1) done.insert("教学");
            }
            // Neither levels nor the doctor can be bought before the room itself is open.
            if (!l.roomOpen) continue;
            const auto& levels = row.roomLevelupData;
            if (l.roomLevel + 1 < levels.size() && levelOffered(levels[l.roomLevel + 1].eventProperty)) {
                // Row 0 is where a room starts, so no purchase reaches it and its event is
                // completed only on leaving it. For higher rows of a treating room the event is
                // already in done, and adding it again does no harm.
                complete(levels[l.roomLevel].eventProperty);
                ++l.roomLevel;
                // Reception desk and rest room skip this. Their top row is never left, so an event
                // placed on it would be missing from done and fail the last comparison.
                if (!leavesOnly) complete(levels[l.roomLevel].eventProperty);
                progress = true;
            }
            const auto& staff = row.npcLevelupData;
            // At most one step per doctor in a pass: hiring first, then one level at a time. With
            // 5 rows the doctor is hired at level 0 and stops at 4, because 4 + 1 is no longer
            // below 5.
            if (!l.npcOpen && locksDone(row.npcUnlockData.eventProperty)) {
                l.npcOpen = progress = true;
                complete(row.npcUnlockData.eventProperty);
            } else if (l.npcOpen && l.npcLevel + 1 < staff.size() && levelOffered(staff[l.npcLevel + 1].eventProperty)) {
                complete(staff[l.npcLevel].eventProperty);
                ++l.npcLevel;
                complete(staff[l.npcLevel].eventProperty);
                progress = true;
            }
        }
    }
    for (std::size_t i = 0; i < ladders.size(); ++i) {
        const auto& row = s.roomDataProperties[i];
        if (row.roomType == RoomType::restroomStore) continue;
        SCOPED_TRACE(std::string(RoomTypeName(row.roomType)));
        EXPECT_TRUE(ladders[i].roomOpen);
        EXPECT_TRUE(ladders[i].npcOpen);
        // A ladder that got stuck shows here with its room: held at level 2 of 5 rows, it gives 3
        // against 5.
        EXPECT_EQ(ladders[i].roomLevel + 1, row.roomLevelupData.size());
        EXPECT_EQ(ladders[i].npcLevel + 1, row.npcLevelupData.size());
    }
    // Equal sets mean that no event is out of reach and that none was completed which the rows do
    // not name.
    EXPECT_EQ(done, named);
}

TEST_F(AuthoredSettingsTest, OnlyTheFirstRoomsAreOpenAtTheStart) {
    for (const auto& row : s.roomDataProperties) {
        // Open at the start takes both a cost of 0 and no locks; a free room that waits for an
        // event is still closed.
        const bool freeAtStart = row.roomUnlockData.cost <= 0 && row.roomUnlockData.eventProperty.lockEventID.empty();
        const bool expected = row.roomType == RoomType::receptionDesk || row.roomType == RoomType::dentalRoom1 ||
                              row.roomType == RoomType::restroomStore;
        EXPECT_EQ(freeAtStart, expected) << RoomTypeName(row.roomType);
    }
}

// --- malformed files ---

struct Malformed {
    // Shown in the trace, so a failure tells which row of the table it belongs to.
    const char* name;
    // Edits the parsed document in place; it is given a fresh copy of the valid asset.
    std::function<void(json::Value&)> damage;
    // Written as in the error, with list positions counted from 0. Empty when the error names only
    // the file before its message.
    const char* field;     // the path the error must name
    // Only a part of the message, so the wording around it may change.
    const char* problem;   // and what it must say about it
};

// Each entry breaks one thing in a valid document, so the error can come from nothing else. The
// indexes point at rows of the authored asset, for example the special choices in room row 1,
// level row 2; reordering or shortening those lists there means adjusting them here. 1e39 is a
// valid JSON number but lies above the largest float, about 3.4e38, so it is refused as not
// finite.
const Malformed kMalformed[] = {
    {"missing switch", [](json::Value& d) { d.erase("useSave"); }, "useSave", "missing"},
    {"pool id of the wrong type",
     [](json::Value& d) { d["roomDataProperties"][2]["npcData"]["poolID"] = 5; },
     "roomDataProperties[2].npcData.poolID", "expected a string"},
    {"threshold not a number", [](json::Value& d) { d["levelExps"][1] = "x"; }, "levelExps[1]", "expected an integer"},
    {"unknown room type", [](json::Value& d) { d["roomDataProperties"][0]["roomType"] = "kitchen"; },
     "roomDataProperties[0].roomType", "kitchen"},
    {"room type as a number", [](json::Value& d) { d["roomDataProperties"][0]["roomType"] = 2; },
     "roomDataProperties[0].roomType", "expected a string"},
    {"short vector", [](json::Value& d) { d["playerCameraDistance"] = json::Value::array({0, 10}); },
     "playerCameraDistance", "3 numbers"},
    {"unknown item type", [](json::Value& d) { d["m_ItemProperties"][0]["type"] = "sometimes"; },
     "m_ItemProperties[0].type", "sustain, consume, permanent"},
    {"fractional cost", [](json::Value& d) { d["roomDataProperties"][3]["roomUnlockData"]["cost"] = 2.5; },
     "roomDataProperties[3].roomUnlockData.cost", "expected an integer"},
    {"lock events not a list",
     [](json::Value& d) { d["roomDataProperties"][1]["npcUnlockData"]["eventProperty"]["lockEventID"] = "教学"; },
     "roomDataProperties[1].npcUnlockData.eventProperty.lockEventID", "expected an array"},
    {"special choice flag not a boolean",
     [](json::Value& d) { d["roomDataProperties"][1]["roomLevelupData"][2]["specialDatas"][0]["ads"] = 1; },
     "roomDataProperties[1].roomLevelupData[2].specialDatas[0].ads", "expected true or false"},
    {"missing rest room", [](json::Value& d) { d.erase("restroomData"); }, "restroomData", "missing"},
    {"nested field missing", [](json::Value& d) { d["restroomData"].erase("bucketUseTimes"); },
     "restroomData.bucketUseTimes", "missing"},
    {"no customer figures", [](json::Value& d) { d["m_CustomerProperty"]["figureIDs"] = json::Value::array(); },
     "m_CustomerProperty.figureIDs", "must not be empty"},
    {"no room levels", [](json::Value& d) { d["roomDataProperties"][4]["roomLevelupData"] = json::Value::array(); },
     "roomDataProperties[4].roomLevelupData", "must not be empty"},
    {"room row not an object", [](json::Value& d) { d["roomDataProperties"][5] = "restroom"; },
     "roomDataProperties[5]", "expected an object"},
    {"set not an object", [](json::Value& d) { d["m_DoctorProperty"] = json::Value::array(); }, "m_DoctorProperty",
     "expected an object"},
    {"zero cash per bill", [](json::Value& d) { d["moneyStackPerCashNum"] = 0; }, "moneyStackPerCashNum", "above 0"},
    {"top level not an object", [](json::Value& d) { d = json::Value::array(); }, "", "top level"},
    // Values out of range, each of which used to start the game.
    {"negative registration cost", [](json::Value& d) { d["roomDataProperties"][0]["registrationCost"] = -5; },
     "roomDataProperties[0].registrationCost", "must be at least 0 (found -5)"},
    {"negative treatment cost", [](json::Value& d) { d["roomDataProperties"][1]["treatmentCost"] = -1; },
     "roomDataProperties[1].treatmentCost", "must be at least 0"},
    {"negative unlock cost", [](json::Value& d) { d["roomDataProperties"][2]["roomUnlockData"]["cost"] = -100; },
     "roomDataProperties[2].roomUnlockData.cost", "must be at least 0"},
    {"negative level cost", [](json::Value& d) { d["roomDataProperties"][1]["roomLevelupData"][1]["cost"] = -1; },
     "roomDataProperties[1].roomLevelupData[1].cost", "must be at least 0"},
    {"negative doctor level cost", [](json::Value& d) { d["roomDataProperties"][1]["npcLevelupData"][1]["cost"] = -1; },
     "roomDataProperties[1].npcLevelupData[1].cost", "must be at least 0"},
    {"negative doctor speed", [](json::Value& d) { d["roomDataProperties"][1]["npcLevelupData"][0]["moveSpeed"] = -3; },
     "roomDataProperties[1].npcLevelupData[0].moveSpeed", "must be above 0"},
    {"negative player speed", [](json::Value& d) { d["playerPropety"]["moveSpeed"] = -5; }, "playerPropety.moveSpeed",
     "must be above 0"},
    {"customer speed beyond a float", [](json::Value& d) { d["m_CustomerProperty"]["avatarProperties"][0]["moveSpeed"] = 1e39; },
     "m_CustomerProperty.avatarProperties[0].moveSpeed", "expected a finite number"},
    {"negative action time", [](json::Value& d) { d["m_DoctorProperty"]["avatarProperties"][0]["actionTime"] = -1; },
     "m_DoctorProperty.avatarProperties[0].actionTime", "must be at least 0"},
    {"negative rotation speed", [](json::Value& d) { d["avatarRotateSpeed"] = -10; }, "avatarRotateSpeed", "must be above 0"},
    {"no carrying", [](json::Value& d) { d["restroomData"]["carryNum"] = -2; }, "restroomData.carryNum", "must be above 0"},
    {"negative rest room time", [](json::Value& d) { d["restroomData"]["customerActionTime"] = -3; },
     "restroomData.customerActionTime", "must be at least 0"},
    {"rate above 1", [](json::Value& d) { d["restroomData"]["inRoomRate"] = 1.5; }, "restroomData.inRoomRate",
     "must be from 0 to 1 (found 1.5)"},
    {"mini-game rate below 0", [](json::Value& d) { d["roomDataProperties"][1]["miniGame"]["rate"] = -0.2; },
     "roomDataProperties[1].miniGame.rate", "must be from 0 to 1"},
    {"spawn time of 0", [](json::Value& d) { d["gateWayLineSpawnCustomerTime"] = 0; }, "gateWayLineSpawnCustomerTime",
     "must be above 0 (found 0)"},
    {"negative item time", [](json::Value& d) { d["m_ItemProperties"][0]["activeTime"] = -30; },
     "m_ItemProperties[0].activeTime", "must be at least 0"},
    {"negative threshold", [](json::Value& d) { d["levelExps"][2] = -1; }, "levelExps[2]", "must be at least 0"},
    {"no rooms", [](json::Value& d) { d["roomDataProperties"] = json::Value::array(); }, "roomDataProperties",
     "must not be empty"},
    {"no doctor records", [](json::Value& d) { d["m_DoctorProperty"]["avatarProperties"] = json::Value::array(); },
     "m_DoctorProperty.avatarProperties", "must not be empty"},
    // References to records that do not exist.
    {"unknown customer figure", [](json::Value& d) { d["m_CustomerProperty"]["figureIDs"][1] = "customer_zz"; },
     "m_CustomerProperty.figureIDs[1]", "no figure \"customer_zz\" in avatarFigures"},
    {"unknown player figure", [](json::Value& d) { d["playerFigureID"] = "nobody"; }, "playerFigureID", "no figure"},
    {"unknown doctor figure", [](json::Value& d) { d["roomDataProperties"][3]["npcData"]["figureID"] = "doctor_z"; },
     "roomDataProperties[3].npcData.figureID", "no figure"},
    {"unknown doctor record", [](json::Value& d) { d["roomDataProperties"][3]["npcData"]["propertyID"] = "surgeon"; },
     "roomDataProperties[3].npcData.propertyID", "no doctor record \"surgeon\""},
    // A rung that waits for an event nothing completes: a pad that would never show.
    {"unlock waits for an unknown event",
     [](json::Value& d) { d["roomDataProperties"][2]["roomUnlockData"]["eventProperty"]["lockEventID"][1] = "牙9房_锁"; },
     "roomDataProperties[2].roomUnlockData.eventProperty.lockEventID[1]", "no rung completes the event \"牙9房_锁\""},
    {"level waits for an unknown event",
     [](json::Value& d) {
         // Replaces the whole list, so the unknown event sits at position 0 whatever the asset had
         // there.
         d["roomDataProperties"][1]["npcLevelupData"][2]["eventProperty"]["lockEventID"] = json::Value::array({"教学2"});
     },
     "roomDataProperties[1].npcLevelupData[2].eventProperty.lockEventID[0]", "no rung completes"},
    {"more rooms than an asset may hold",
     [](json::Value& d) {
         // 10001 rows are over the limit by themselves, whatever the asset holds. The added rows
         // are empty objects that would each be refused too, so the limit must be reported before
         // the rows are read.
         for (int i = 0; i < 10001; ++i) d["roomDataProperties"].push_back(json::Value::object());
     },
     "", "roomDataProperties: more than 10000 elements"},
};

// The undamaged text is parsed first: if it were refused, every case below would fail to parse for
// a reason of its own.
TEST(GameSettingsFileTest, EachFaultNamesTheFileAndTheField) {
    const auto good = json::Parse(AuthoredText());
    ASSERT_TRUE(good && good->is_object());
    std::string error;
    ASSERT_TRUE(GameSettings::Parse(AuthoredText(), "x/GameSettings.json", &error)) << error;

    for (const auto& m : kMalformed) {
        SCOPED_TRACE(m.name);
        // A copy per case, so that damage does not pile up from one case to the next.
        json::Value doc = *good;
        m.damage(doc);
        // Emptied so that a failure which writes no message cannot pass on the text of the case
        // before.
        error.clear();
        EXPECT_FALSE(GameSettings::Parse(json::Dump(doc), "x/GameSettings.json", &error));
        // The colon after the path makes it exact: for "levelExps[1]" the error must start with
        // "x/GameSettings.json: levelExps[1]: ", so naming just the list or another element fails.
        const std::string prefix = std::string("x/GameSettings.json: ") + (*m.field ? std::string(m.field) + ": " : "");
        EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
        EXPECT_NE(error.find(m.problem), std::string::npos) << error;
    }
}

// The one field here whose absence is accepted: it reads as an empty list, where the fields erased
// in the table above are reported as missing.
TEST(GameSettingsFileTest, SpecialChoicesMayBeLeftOut) {
    auto doc = *json::Parse(AuthoredText());
    doc["roomDataProperties"][1]["roomLevelupData"][2].erase("specialDatas");
    std::string error;
    auto s = GameSettings::Parse(json::Dump(doc), "f", &error);
    ASSERT_TRUE(s) << error;
    EXPECT_TRUE(s->roomDataProperties[1].roomLevelupData[2].specialDatas.empty());
}

TEST(GameSettingsFileTest, TextThatIsNoJsonSaysWhere) {
    std::string error;
    // The stray bracket is on the third line of the text, and the error has to give that position
    // because there is no field to name yet.
    EXPECT_FALSE(GameSettings::Parse("{\n  \"useSave\": true,\n  \"levelExps\": ]\n}", "x/GameSettings.json", &error));
    EXPECT_EQ(error.rfind("x/GameSettings.json: not valid JSON", 0), 0u) << error;
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
}

// Loading from the assets folder: a missing or broken file gives an error naming it, a logged
// error, and an empty instance that the lookups survive.
class GameSettingsLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Remembered before anything can fail, since TearDown also runs after a failed SetUp and
        // puts this root back.
        m_OldRoot = engine::Resources::AssetsRoot();
        std::string templ = (fs::path(::testing::TempDir()) / "wardwalk-assets-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters, so it needs a string it may
        // change, and templ holds the real folder only after the call.
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        m_Root = templ;
        engine::Resources::SetAssetsRoot(m_Root);
        Log::StartCapture();
    }
    // The root goes back before the instance is dropped, so the next GetInstance reads the
    // authored asset and not the temporary folder. Removal uses the error_code form, which reports
    // a failure without throwing.
    void TearDown() override {
        Log::StopCapture();
        engine::Resources::SetAssetsRoot(m_OldRoot);
        GameSettings::ResetForTests();
        std::error_code ec;
        fs::remove_all(m_Root, ec);
    }
    fs::path m_OldRoot, m_Root;
};

TEST_F(GameSettingsLoadTest, MissingOrBrokenFileLeavesAnEmptyInstance) {
    const fs::path file = m_Root / "settings" / "GameSettings.json";
    // The cases are no file, text that is no JSON, and sound JSON that lacks nearly every field.
    // The cast gives the list one element type, as nullptr beside string literals would not.
    for (const char* content : {static_cast<const char*>(nullptr), "{ broken", "{\"useSave\": true}"}) {
        SCOPED_TRACE(content ? content : "(missing)");
        // Clears the file of the previous round; the first round relies on the folder being
        // absent.
        fs::remove_all(m_Root / "settings");
        if (content) {
            fs::create_directories(file.parent_path());
            // The stream is a temporary that closes at the end of this statement, so the text is
            // on disk before Load reads it.
            std::ofstream(file) << content;
        }
        // Drops what an earlier round left, so the empty instance checked below comes from this
        // Load.
        GameSettings::ResetForTests();
        Log::ClearCapture();
        std::string error;
        EXPECT_FALSE(GameSettings::Load(&error));
        EXPECT_EQ(error.rfind(file.string(), 0), 0u) << error;
        EXPECT_TRUE(Log::Contains(file.string(), LogLevel::error));

        const GameSettings& s = GameSettings::GetInstance();
        EXPECT_TRUE(s.roomDataProperties.empty());
        // The last file does say true here, so this shows that a refused file leaves nothing
        // behind, not even the fields that were readable.
        EXPECT_FALSE(s.useSave);
        EXPECT_EQ(s.GetNPCProperty(AvatarType::doctor), nullptr);
        EXPECT_EQ(s.GetRandomAvatarFigureID(AvatarType::customer), "");
        ExpectEmpty(s.GetRandomAvatarProperty(AvatarType::customer));
        ExpectEmpty(s.GetAvatarProperty("nobody", AvatarType::customer));
        EXPECT_EQ(s.GetRoomDataProperty(RoomType::dentalRoom1), nullptr);
    }
}

TEST_F(GameSettingsLoadTest, GetInstanceLoadsOnceAndKeepsWhatItHas) {
    fs::create_directories(m_Root / "settings");
    // Starts from a copy of the authored file, because the test deletes it later.
    fs::copy_file(m_OldRoot / GameSettings::kResource, m_Root / GameSettings::kResource);
    GameSettings::ResetForTests();
    const GameSettings& first = GameSettings::GetInstance();
    EXPECT_FALSE(first.roomDataProperties.empty());
    // With the file gone, a second load could only give empty settings. The rows still being there
    // is what proves that none took place; the same address alone would not.
    fs::remove(m_Root / "settings" / "GameSettings.json");
    EXPECT_EQ(&GameSettings::GetInstance(), &first);
    EXPECT_FALSE(GameSettings::GetInstance().roomDataProperties.empty());
}

}  // namespace
