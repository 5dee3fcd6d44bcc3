// The ladder of a room and its doctor across payments, events and restarts, and records that
// cannot be trusted.
#include <gtest/gtest.h>

#include <limits>

#include "hospital/RoomTestWorld.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

namespace {

// These ids are used both in the settings table and in the checks. The names count levels from 1
// while `roomData.level` counts from 0, so the Lv2 event sits in row 1 of the table.
constexpr const char* kRoomUnlock = "牙1房_锁";
constexpr const char* kRoomLv2 = "牙1房_Lv2";
constexpr const char* kRoomLv3 = "牙1房_Lv3";
constexpr const char* kDoctorUnlock = "牙1人_锁";
constexpr const char* kDoctorLv2 = "牙1人_Lv2";

// Gives one dental room a full price table: unlock 100, then 150 and 300 for its levels; doctor
// 80, then 120. The tests call the room's trigger methods directly instead of standing on pads, so
// payments take effect at once and no time has to be simulated.
class RoomLadderTest : public room_test::RoomWorld {
protected:
    void SetUp() override {
        RoomWorld::SetUp();
        GameSettings s = room_test::Settings();
        RoomDataProperty& row = s.roomDataProperties[1];  // dentalRoom1
        row.roomUnlockData = {100, {kRoomUnlock, {}}};
        row.roomLevelupData = {{0, {"", {}}, 4, 1.0f, {}},
                               {150, {kRoomLv2, {}}, 5, 2.0f, {}},
                               {300, {kRoomLv3, {}}, 6, 3.0f, {}}};
        // The doctor can be offered only after both "A" and "B" are complete; the room's own rows
        // wait for nothing.
        row.npcUnlockData = {80, {kDoctorUnlock, {"A", "B"}}};
        row.npcLevelupData = {{0, {"", {}}, 3.0f, 2.0f}, {120, {kDoctorLv2, {}}, 2.0f, 3.0f}};
        // Kept as a member so that a test can change a price and install the table again before it
        // makes its room.
        settings = s;
        GameSettings::SetInstanceForTests(s);
        player = RealPlayer();
    }
    // Init reads the stored record and the events already complete, and prices the pads from them.
    // Whatever a test wants in force at start, whether a record, an event or a setting, has to be
    // in place before this call.
    ModelRoom* NewRoom() {
        ModelRoom* room = MakeRoom(RoomType::dentalRoom1, 2, 3);
        AddPads(room);
        Frames(1);
        room->Init();
        return room;
    }
    // The room goes as with its scene; the next NewRoom reads its record like a restarted game.
    static void Restart(ModelRoom* room) {
        // Only the room is replaced; the player, the completed events and the stored records live
        // on. The frame lets the old room go before another one with the same save key is made.
        engine::GameObject::Destroy(room->gameObject());
        Frames(1);
    }
    static int Cash(const ModelChangeTrigger* pad) { return pad->cash(); }
    static bool Complete(const char* id) { return GameEventManager::GetInstance()->IsEventComplete(id); }

    GameSettings settings;
    PlayerManager* player = nullptr;
};

TEST_F(RoomLadderTest, APartPaymentIsKeptSavedAndRestoredThenTheRestUnlocks) {
    ModelRoom* room = NewRoom();
    EXPECT_FALSE(room->roomData.unlock);
    EXPECT_TRUE(Shown(room->m_RoomChangeTrigger));
    EXPECT_TRUE(room->m_RoomChangeTrigger->isLocked());
    EXPECT_EQ(Cash(room->m_RoomChangeTrigger), 100);
    EXPECT_FALSE(Shown(room->m_NPCChangeTrigger)) << "no doctor for a locked room";

    player->set_cash(30);
    // A payment smaller than the price still counts: all 30 are taken, 70 remain owed, and the
    // amount is saved at once, since nothing else saves before the restart.
    room->OnRoomChangeTrigger();
    EXPECT_EQ(player->cash(), 0);
    EXPECT_EQ(room->roomData.leftCash, 70);
    EXPECT_EQ(Cash(room->m_RoomChangeTrigger), 70);
    EXPECT_FALSE(room->roomData.unlock);

    // A restart: a new room object reads the record.
    Restart(room);
    ModelRoom* again = NewRoom();
    EXPECT_EQ(again->roomData.leftCash, 70);
    EXPECT_EQ(Cash(again->m_RoomChangeTrigger), 70);

    player->set_cash(80);
    // The restored 70 is what gets charged, so 80 leaves 10. Charging the table's 100 again would
    // make the player pay for the first part twice.
    again->OnRoomChangeTrigger();
    EXPECT_TRUE(again->roomData.unlock);
    EXPECT_EQ(player->cash(), 10);
    EXPECT_TRUE(Complete(kRoomUnlock));
    EXPECT_EQ(again->roomData.level, 0);
    EXPECT_FALSE(again->m_RoomChangeTrigger->isLocked()) << "the next pad offers level 2";
    EXPECT_EQ(Cash(again->m_RoomChangeTrigger), 150);
    // The doctor pad waits for its lock events.
    EXPECT_FALSE(Shown(again->m_NPCChangeTrigger));
}

TEST_F(RoomLadderTest, ASaveAskedForBeforeTheRoomReadItsRecordLeavesTheRecordAlone) {
    const std::string key = ModelRoom::SaveKey(RoomType::dentalRoom1);
    const std::string stored =
        "{\"roomData\":\"{\\\"unlock\\\":true,\\\"level\\\":2,\\\"leftCash\\\":0,\\\"special\\\":-1}\","
        "\"npcData\":\"{\\\"unlock\\\":false,\\\"level\\\":0,\\\"leftCash\\\":0,\\\"special\\\":-1}\","
        "\"cashInStack\":40,\"waitNum\":0}";
    SaveManager::Save(key, stored);
    // The room is made without NewRoom, because that would call Init and read the record first. If
    // the save message were obeyed now, the room's default fields would overwrite level 2 and the
    // 40 in the stack.
    ModelRoom* room = MakeRoom(RoomType::dentalRoom1, 2, 3);
    const MessageArgs args{true};
    MessageSystem::TriggerListener(GameConst::Message_Save(), &args);  // before "message.init"
    EXPECT_EQ(SaveManager::Load(key), stored);
    room->Init();
    EXPECT_EQ(room->roomData.level, 2);
    EXPECT_EQ(room->cashInStack(), 40);
}

// The record is written as text straight away (a room saves on every treatment); it must be the
// very text the document of its fields prints, so that older builds and the readers take it.
TEST_F(RoomLadderTest, TheStoredRecordIsTheTextItsDocumentPrints) {
    struct Case {
        ModelRoom::ValueData room, doctor;
        int cashInStack;
    };
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    // The rows run from defaults over ordinary values to negative numbers and both ends of int.
    // Some, such as a `special` of 4 or a negative `leftCash`, would be refused when a room starts
    // from them, but writing must still print them unchanged; repair belongs to reading.
    const Case cases[] = {
        {{}, {}, 0},
        {{true, 2, 0, 1}, {true, 1, 35, -1}, 40},
        {{false, 0, -40, 4}, {false, -3, kMax, kMin}, -7},
        {{true, kMax, kMin, kMax}, {true, kMin, kMax, 0}, kMax},
    };
    const std::string key = ModelRoom::SaveKey(RoomType::dentalRoom1);
    ModelRoom* room = NewRoom();
    for (const Case& c : cases) {
        room->roomData = c.room;
        room->npcData = c.doctor;
        room->set_cashInStack(c.cashInStack);
        room->Save();
        engine::json::Value doc = engine::json::Value::object();
        // The two ladders are stored as text inside the record: each object is printed to a string
        // first, and printing the outer document then escapes its quotes. Storing them as nested
        // objects would change the format that the room reads.
        doc["roomData"] = engine::json::Dump(c.room.ToJsonValue());
        doc["npcData"] = engine::json::Dump(c.doctor.ToJsonValue());
        doc["cashInStack"] = c.cashInStack;
        doc["waitNum"] = 0;
        EXPECT_EQ(SaveManager::Load(key), engine::json::Dump(doc));
        EXPECT_EQ(room->ToJson(), engine::json::Dump(doc));
        EXPECT_EQ(c.room.ToJson(), engine::json::Dump(c.room.ToJsonValue()));
        ModelRoom::ValueData back;
        // Reads the text back without a room, so out-of-range values must return exactly as
        // written and not be corrected on the way.
        ASSERT_TRUE(back.FromJson(c.doctor.ToJson()));
        EXPECT_EQ(back.level, c.doctor.level);
        EXPECT_EQ(back.leftCash, c.doctor.leftCash);
        EXPECT_EQ(back.special, c.doctor.special);
    }
}

TEST_F(RoomLadderTest, AnUnlockEventCompleteAtStartUnlocksWithoutPaymentOrSave) {
    // The event is completed before the room exists, so the room finds it at Init. An unlock that
    // follows from an event can be worked out again at each start, which is why no record is
    // expected.
    GameEventManager::GetInstance()->SetEventComplete(kRoomUnlock);
    ModelRoom* room = NewRoom();
    EXPECT_TRUE(room->roomData.unlock);
    EXPECT_FALSE(Stored(RoomType::dentalRoom1).has_value());
}

TEST_F(RoomLadderTest, AFreeUnlockWithoutLockEventsUnlocksItselfAndCompletesItsEvent) {
    // The unlock now costs nothing and waits for no event, so there is nothing for the player to
    // do. The room must take the step itself during Init and complete its event, or whatever waits
    // for that event would stay locked.
    settings.roomDataProperties[1].roomUnlockData.cost = 0;
    GameSettings::SetInstanceForTests(settings);
    ModelRoom* room = NewRoom();
    EXPECT_TRUE(room->roomData.unlock);
    EXPECT_TRUE(Complete(kRoomUnlock));
}

TEST_F(RoomLadderTest, LevelsUpByTheOldRowsEventAndExperienceUntilThePadGoes) {
    GameEventManager::GetInstance()->SetEventComplete(kRoomUnlock);
    ModelRoom* room = NewRoom();
    player->set_cash(1000);
    // Leaving a level pays out the reward of the row being left: 4 experience from row 0 here,
    // then 5 from row 1, which makes 9. The price comes from the row being entered: 1000 - 150 =
    // 850, then 850 - 300 = 550.
    room->OnRoomChangeTrigger();  // to level 1: row 0's reward
    EXPECT_EQ(room->roomData.level, 1);
    EXPECT_EQ(player->exp(), 4);
    EXPECT_EQ(player->cash(), 850);
    EXPECT_FALSE(Complete(kRoomLv2)) << "the base room completes the old row's event only";
    EXPECT_TRUE(Shown(room->m_RoomChangeTrigger));
    room->OnRoomChangeTrigger();  // to level 2, the top
    EXPECT_EQ(room->roomData.level, 2);
    EXPECT_TRUE(Complete(kRoomLv2));
    EXPECT_EQ(player->exp(), 9);
    EXPECT_FALSE(Shown(room->m_RoomChangeTrigger));
    const int cash = player->cash();
    // Level 2 is the last row, so there is no next price to look up. The call must return without
    // reading past the table or taking cash.
    room->OnRoomChangeTrigger();  // at the top: nothing, no payment
    EXPECT_EQ(player->cash(), cash);
}

TEST_F(RoomLadderTest, ALevelWhoseEventIsCompleteIsSkippedAtStart) {
    GameEventManager::GetInstance()->SetEventComplete(kRoomUnlock);
    GameEventManager::GetInstance()->SetEventComplete(kRoomLv2);
    ModelRoom* room = NewRoom();
    // The completed Lv2 event lifts the room from level 0 to 1 without payment, and the pad moves
    // on to the price of row 2.
    EXPECT_EQ(room->roomData.level, 1);
    EXPECT_EQ(Cash(room->m_RoomChangeTrigger), 300);
}

TEST_F(RoomLadderTest, TheDoctorPadAppearsWhenTheLastOfItsLockEventsCompletes) {
    GameEventManager::GetInstance()->SetEventComplete(kRoomUnlock);
    ModelRoom* room = NewRoom();
    EXPECT_FALSE(Shown(room->m_NPCChangeTrigger));
    // One of two events is not enough. The room has to react to events while it runs, because "A"
    // and "B" are completed after Init.
    GameEventManager::GetInstance()->SetEventComplete("A");
    EXPECT_FALSE(Shown(room->m_NPCChangeTrigger));
    GameEventManager::GetInstance()->SetEventComplete("B");
    EXPECT_TRUE(Shown(room->m_NPCChangeTrigger));
    EXPECT_EQ(Cash(room->m_NPCChangeTrigger), 80);

    player->set_cash(500);
    room->OnNPCChangeTrigger();
    EXPECT_TRUE(room->npcData.unlock);
    EXPECT_TRUE(Complete(kDoctorUnlock));
    ASSERT_NE(room->npc(), nullptr) << "the hired doctor appears";
    EXPECT_EQ(player->cash(), 420);
    EXPECT_EQ(Cash(room->m_NPCChangeTrigger), 120);
    // The doctor's ladder differs from the room's: a level-up completes the event of the row being
    // entered and gives no experience. The pace changes on the doctor already standing there, from
    // 3 s to the 2 s of row 1.
    room->OnNPCChangeTrigger();
    EXPECT_EQ(room->npcData.level, 1);
    EXPECT_TRUE(Complete(kDoctorLv2)) << "the new row's event";
    EXPECT_FALSE(Shown(room->m_NPCChangeTrigger)) << "at the top";
    EXPECT_EQ(player->exp(), 0) << "no experience for a doctor";
    EXPECT_EQ(room->npc()->actionTime(), 2.0f) << "works at its new level's pace";
}

// --- records that cannot be trusted ---

struct BadRecord {
    const char* name;
    // An empty text means that nothing is stored at all. The fields after it are the state
    // expected once the room has started, not the contents of the record.
    std::string text;
    bool unlock;
    int level, leftCash, special, cashInStack;
    bool corrupt;  // kept under "<key>.corrupt"
};

// GoogleTest finds this by argument lookup when it prints a parameter, so it must stay in the same
// namespace as the struct. Without it a failure would show the raw bytes of the struct.
void PrintTo(const BadRecord& c, std::ostream* os) { *os << c.name; }

class RoomRecordTest : public RoomLadderTest, public ::testing::WithParamInterface<BadRecord> {};

// Builds a record that is well formed outside, so a case can spoil one field at a time. `roomData`
// goes in as plain text, while `cash` and `wait` are parsed and must be valid JSON; that is how a
// case can put a quoted string where a number belongs.
std::string Record(const std::string& roomData, const std::string& cash = "0", const std::string& wait = "0") {
    engine::json::Value v = engine::json::Value::object();
    v["roomData"] = roomData;
    v["npcData"] = "{\"unlock\":false,\"level\":0,\"leftCash\":0,\"special\":-1}";
    v["cashInStack"] = engine::json::Parse(cash).value();
    v["waitNum"] = engine::json::Parse(wait).value();
    return engine::json::Dump(v);
}

TEST_P(RoomRecordTest, TheRoomGoesOnFromTheNearestSoundState) {
    const BadRecord& c = GetParam();
    const std::string key = ModelRoom::SaveKey(RoomType::dentalRoom1);
    // The "missing" case stores nothing and must start fresh without a ".corrupt" copy or an
    // error, since a first start is not damage.
    if (!c.text.empty()) SaveManager::Save(key, c.text);
    ModelRoom* room = NewRoom();
    EXPECT_EQ(room->roomData.unlock, c.unlock);
    EXPECT_EQ(room->roomData.level, c.level);
    EXPECT_EQ(room->roomData.leftCash, c.leftCash);
    EXPECT_EQ(room->roomData.special, c.special);
    EXPECT_EQ(room->cashInStack(), c.cashInStack);
    const auto kept = SaveManager::Load(key + ".corrupt");
    EXPECT_EQ(kept.has_value(), c.corrupt);
    if (c.corrupt) {
        EXPECT_EQ(*kept, c.text) << "the text as it was";
        EXPECT_TRUE(engine::Log::Contains(key, engine::LogLevel::error)) << "the error names the key";
        // What is stored now is sound: a second start reads it without complaint.
        engine::Log::StopCapture();
        // Starting a new capture leaves the first start's error behind; the check after the second
        // start would otherwise find that one.
        engine::Log::StartCapture();
        Restart(room);
        NewRoom();
        EXPECT_FALSE(engine::Log::Contains(key, engine::LogLevel::error));
    }
}

// Repair keeps what it can. Unreadable text falls back to a locked room owing 100. A level of 9 is
// cut to the top level 2, where nothing is owed. A bad `special` becomes -1 and a bad stack 0,
// while the unlock stays; such a room at level 0 then owes 150 for its next level. The "sound"
// record keeps its part-paid 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoomRecordTest,
    ::testing::Values(
        BadRecord{"missing", "", false, 0, 100, -1, 0, false},
        BadRecord{"sound", Record("{\"unlock\":true,\"level\":1,\"leftCash\":20,\"special\":-1}", "35"), true, 1, 20, -1, 35,
                  false},
        BadRecord{"truncated", "{\"roomData\":\"{\\\"unlock\\\":tr", false, 0, 100, -1, 0, true},
        BadRecord{"not an object", "[1,2]", false, 0, 100, -1, 0, true},
        BadRecord{"roomData of the wrong type", "{\"roomData\":5,\"npcData\":\"\",\"cashInStack\":0,\"waitNum\":0}",
                  false, 0, 100, -1, 0, true},
        BadRecord{"level past the table", Record("{\"unlock\":true,\"level\":9,\"leftCash\":0,\"special\":-1}"), true,
                  2, 0, -1, 0, true},
        BadRecord{"negative leftCash", Record("{\"unlock\":false,\"level\":0,\"leftCash\":-40,\"special\":-1}"), false,
                  0, 100, -1, 0, true},
        BadRecord{"unknown special", Record("{\"unlock\":true,\"level\":0,\"leftCash\":0,\"special\":4}"), true, 0,
                  150, -1, 0, true},
        BadRecord{"negative stack", Record("{\"unlock\":true,\"level\":0,\"leftCash\":0,\"special\":-1}", "-5"), true,
                  0, 150, -1, 0, true},
        BadRecord{"stack of the wrong type", Record("{\"unlock\":true,\"level\":0,\"leftCash\":0,\"special\":-1}", "\"x\""),
                  true, 0, 150, -1, 0, true}),
    [](const ::testing::TestParamInfo<BadRecord>& info) {
        // GoogleTest accepts only letters, digits and underscores in a test name, so "level past
        // the table" becomes "level_past_the_table". Case names must still differ after this
        // replacement, because duplicate test names are rejected.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

}  // namespace
