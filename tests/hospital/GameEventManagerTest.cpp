/*
 * Checks what happens when an event id is completed: it joins an in-memory list, goes into the
 * save, may be reported to analytics and is broadcast. The fixture resets the shared managers
 * around each test and collects the broadcasts, so a test completes ids and then compares those
 * outputs. A restart is imitated by dropping the managers' state and calling Init, which reads the
 * record "G.GameEvent" again. The later tests plant damaged records and check which ids survive
 * and where the bad text is kept.
 */
#include "hospital/GameEventManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ads/AdsTestFixture.h"
#include "data/GameSettings.h"
#include "data/SaveManager.h"
#include "framework/GameConst.h"
#include "framework/MessageSystem.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

namespace json = engine::json;
using engine::Log;
using engine::LogLevel;

namespace {

// The events reach analytics through the real ads manager, over a recording analytics service.
class GameEventManagerTest : public testing_support::AdsTest {
protected:
    // The ads are started before a test can complete an event, because reports travel through the
    // ads manager and are not sent without one.
    void SetUp() override {
        AdsTest::SetUp();
        StartAds();
        SaveManager::ResetForTests();
        UseSave(true);
        GameEventManager::ResetForTests();
        MessageSystem::AddListener(GameConst::Message_EventUnlock(), Listener());
    }
    void TearDown() override {
        // Listener() builds a new object on each call, so the match has to rest on the owner and
        // number given to Make, not on the lambda.
        MessageSystem::RemoveListener(GameConst::Message_EventUnlock(), Listener());
        GameEventManager::ResetForTests();
        GameSettings::ResetForTests();
        SaveManager::ResetForTests();
        AdsTest::TearDown();
    }

    // Replaces the whole settings instance with defaults plus this one switch, so other settings
    // changed earlier in a test would be lost.
    static void UseSave(bool on) {
        GameSettings s;
        s.useSave = on;
        GameSettings::SetInstanceForTests(s);
    }
    MessageSystem::Listener Listener() {
        return MessageSystem::Listener::Make(this, 1, [this](const MessageArgs* v) {
            broadcasts.push_back(MessageArg<std::string>(v, 0, "<none>"));
        });
    }
    // How often analytics heard `name`.
    int Reported(std::string_view name) const { return analytics->Count(name); }
    static GameEventManager& Events() { return *GameEventManager::GetInstance(); }
    // A new run: the manager forgets its list and reads the saved document again.
    static void Restart() {
        // Both managers hold state in memory, so both are reset. PlayerPrefs is left alone, which
        // is what lets the saved list come back in Init.
        GameEventManager::ResetForTests();
        SaveManager::ResetForTests();
        Events().Init();
    }

    std::vector<std::string> broadcasts;
};

TEST_F(GameEventManagerTest, FirstCompletionReportsStoresAndBroadcastsOnce) {
    Events().SetEventComplete("牙2房_锁");
    Events().SetEventComplete("牙2房_锁");

    EXPECT_EQ(Reported("dental_r2_unlock"), 1);
    EXPECT_EQ(Events().completeEvents(), std::vector<std::string>{"牙2房_锁"});
    EXPECT_EQ(broadcasts, std::vector<std::string>{"牙2房_锁"});
    EXPECT_EQ(SaveManager::Load("G.GameEvent"), R"({"m_CompleteEvents":["牙2房_锁"]})");
}

TEST_F(GameEventManagerTest, UnreportedIdsAreStoredAndBroadcastButNotReported) {
    for (const char* id : {"教学", "牙1房_锁"}) {
        Events().SetEventComplete(id);
        EXPECT_TRUE(GameEventManager::AnalyticsName(id).empty()) << id;
    }
    EXPECT_EQ(broadcasts, (std::vector<std::string>{"教学", "牙1房_锁"}));
    // Looks at each recorded event instead of counting one name, so a report sent under an
    // unexpected name would fail too.
    for (const auto& e : analytics->events()) EXPECT_EQ(e, engine::AnalyticsService::kEventLogin) << "only the login";
    Events().SetEventComplete("");
    EXPECT_EQ(broadcasts.size(), 2u);  // an empty id is complete already
}

TEST_F(GameEventManagerTest, TheTwentyFiveReportedEventsHaveDistinctNames) {
    const auto ids = GameEventManager::ReportedEventIDs();
    ASSERT_EQ(ids.size(), 25u);
    std::set<std::string_view> names;
    for (auto id : ids) names.insert(GameEventManager::AnalyticsName(id));
    // The set drops repeats, so 25 names left from 25 ids means that no two ids share one.
    EXPECT_EQ(names.size(), 25u);
    struct Case { const char* id; const char* name; };
    for (const Case c : {Case{"接人_锁", "qiantai_unlock"}, Case{"休房_锁", "waterroom_unlock"},
                         Case{"牙1房_Lv3", "dental_r1_lv3"}, Case{"外2房_Lv2", "surgery_r2_lv2"},
                         Case{"牙1人_锁", "yayi_01_unlock"}, Case{"外1人_Lv3", "waiyi_01_up3"},
                         Case{"外2人_Lv2", "waiyi_02_up2"}, Case{"牙2人_Lv3", "yayi_02_up3"}})
        EXPECT_EQ(GameEventManager::AnalyticsName(c.id), c.name) << c.id;
    // Every reported id goes out once, with its own name.
    for (auto id : ids) Events().SetEventComplete(id);
    // The second pass completes the same ids again; a repeat that got through would raise the
    // counts below to 2 and the broadcasts to 50.
    for (auto id : ids) Events().SetEventComplete(id);
    for (auto id : ids) EXPECT_EQ(Reported(GameEventManager::AnalyticsName(id)), 1) << id;
    EXPECT_EQ(broadcasts.size(), 25u);
}

TEST_F(GameEventManagerTest, ListsAreCompleteWhenEveryIdIsEmptyOrDone) {
    Events().SetEventComplete("外1房_锁");
    struct Case { std::vector<std::string> ids; bool complete; };
    // An empty list is complete, and empty ids never hold a list back. With only 外1房_锁 done, the
    // pair with 外2房_锁 fails on its second id.
    for (const Case& c : {Case{{}, true}, Case{{"", ""}, true}, Case{{"外1房_锁", ""}, true},
                          Case{{"外1房_锁", "外2房_锁"}, false}, Case{{"外2房_锁"}, false}}) {
        std::string shown;
        for (const auto& id : c.ids) shown += "[" + id + "]";
        EXPECT_EQ(Events().IsEventsComplete(c.ids), c.complete) << shown;
    }
    EXPECT_TRUE(Events().IsEventComplete(""));
    EXPECT_FALSE(Events().IsEventComplete("外2房_锁"));
}

TEST_F(GameEventManagerTest, ARestartRestoresTheListInOrderAndInitTwiceAddsNothing) {
    for (const char* id : {"教学", "牙1人_锁", "外1房_锁"}) Events().SetEventComplete(id);
    Restart();
    EXPECT_EQ(Events().completeEvents(), (std::vector<std::string>{"教学", "牙1人_锁", "外1房_锁"}));
    // A second Init reads the same three ids; if it appended them without a check, the list would
    // hold six.
    Events().Init();
    EXPECT_EQ(Events().completeEvents().size(), 3u);
    // Restored events are complete: no second report, no broadcast.
    analytics->ClearEvents();
    // Drops the three broadcasts from before the restart, so anything found below comes from the
    // repeated completion.
    broadcasts.clear();
    Events().SetEventComplete("牙1人_锁");
    EXPECT_EQ(Reported("yayi_01_unlock"), 0);
    EXPECT_TRUE(broadcasts.empty());
    EXPECT_FALSE(Log::Contains("G.GameEvent", LogLevel::error));
}

TEST_F(GameEventManagerTest, WithTheSaveSwitchOffCompletionsStillReportAndBroadcast) {
    UseSave(false);
    Events().SetEventComplete("外2人_锁");
    EXPECT_EQ(Reported("waiyi_02_unlock"), 1);
    EXPECT_EQ(broadcasts, std::vector<std::string>{"外2人_锁"});
    EXPECT_TRUE(Events().IsEventComplete("外2人_锁"));
    // The switch stops the write altogether: there is no record, not a record with an empty list.
    EXPECT_EQ(SaveManager::Load("G.GameEvent"), std::nullopt);
}

TEST_F(GameEventManagerTest, WithoutAnAdsManagerCompletionsAreStillStoredAndBroadcast) {
    engine::GameObject::Destroy(ads->gameObject());
    Frames(1);
    // Guards the premise: with a manager still alive, the checks below would say nothing about
    // working without one.
    ASSERT_EQ(WrenAdsManager::GetInstance(), nullptr);
    Events().SetEventComplete("外1房_Lv2");
    EXPECT_EQ(Reported("surgery_r1_lv2"), 0);
    EXPECT_EQ(broadcasts, std::vector<std::string>{"外1房_Lv2"});
    EXPECT_EQ(SaveManager::Load("G.GameEvent"), R"({"m_CompleteEvents":["外1房_Lv2"]})");
}

TEST_F(GameEventManagerTest, ABroadcastListenerMayCompleteTheNextEvent) {
    // A room that unlocks for free when its lock event completes completes its own event at once.
    const auto chain = MessageSystem::Listener::Make(this, 2, [](const MessageArgs* v) {
        // This nested call runs while the first broadcast is still being delivered. It ends after
        // one step, because the id it completes does not match the condition.
        if (MessageArg<std::string>(v, 0) == "牙2房_锁") GameEventManager::GetInstance()->SetEventComplete("牙2人_锁");
    });
    MessageSystem::AddListener(GameConst::Message_EventUnlock(), chain);
    Events().SetEventComplete("牙2房_锁");
    // TearDown removes only listener 1, so this one has to be taken off here.
    MessageSystem::RemoveListener(GameConst::Message_EventUnlock(), chain);
    // The lock comes first only because an id is listed before it is broadcast; listing it
    // afterwards would put the nested id ahead.
    EXPECT_EQ(Events().completeEvents(), (std::vector<std::string>{"牙2房_锁", "牙2人_锁"}));
    EXPECT_EQ(broadcasts, (std::vector<std::string>{"牙2房_锁", "牙2人_锁"}));
    Restart();
    EXPECT_EQ(Events().completeEvents().size(), 2u);
}

// Records that a crash mid-write, a hand edit or an older build may leave behind.
TEST_F(GameEventManagerTest, BadRecordsKeepWhatCanBeReadAndSetTheTextAside) {
    struct Case {
        const char* name;
        std::string text;                  // stored as the record's string
        std::vector<std::string> kept;     // the list afterwards
    };
    const std::vector<Case> cases = {
        {"truncated", R"({"m_CompleteEvents":["外1房_锁","外)", {}},
        {"not an object", R"(["外1房_锁"])", {}},
        {"no member", R"({"events":["外1房_锁"]})", {}},
        {"member of another type", R"({"m_CompleteEvents":"外1房_锁"})", {}},
        {"some entries no ids", R"({"m_CompleteEvents":["外1房_锁",5,null,"","外2房_锁",["x"]]})",
         {"外1房_锁", "外2房_锁"}},
        {"duplicates are no fault", R"({"m_CompleteEvents":["外1房_锁","外1房_锁"]})", {"外1房_锁"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the text set aside by the previous case would still occupy the ".corrupt"
        // key and be compared with this case's text.
        engine::PlayerPrefs::DeleteAll();
        SaveManager::ResetForTests();
        SaveManager::Save("G.GameEvent", c.text);
        Log::ClearCapture();
        Restart();
        EXPECT_EQ(Events().completeEvents(), c.kept);
        // The expectation hangs on the case's name, so renaming that case means changing this
        // string as well.
        const bool faulty = std::string(c.name) != "duplicates are no fault";
        // The quotes are part of the search, so only the whole key matches and a message about
        // "G.GameEvent.corrupt" does not count.
        EXPECT_EQ(Log::Contains("\"G.GameEvent\"", LogLevel::error), faulty);
        EXPECT_EQ(SaveManager::Load("G.GameEvent.corrupt"), faulty ? std::optional<std::string>(c.text) : std::nullopt);
        // The record is sound again: a second start reads it without a fault.
        Log::ClearCapture();
        Restart();
        EXPECT_EQ(Events().completeEvents(), c.kept);
        EXPECT_FALSE(Log::Contains("\"G.GameEvent\"", LogLevel::error));
    }
}

TEST_F(GameEventManagerTest, ARecordThatHoldsNoStringIsSetAsideToo) {
    // Writes the whole save document directly, because SaveManager::Save takes text and could not
    // place a bare object under the key.
    engine::PlayerPrefs::SetString("G.save", R"({"G.GameEvent":{"m_CompleteEvents":["外1房_锁"]}})");
    Restart();
    // The object itself is not the stored form, but what it says can be read.
    EXPECT_EQ(Events().completeEvents(), std::vector<std::string>{"外1房_锁"});
    EXPECT_TRUE(Log::Contains("\"G.GameEvent\"", LogLevel::error));
    EXPECT_EQ(SaveManager::Load("G.GameEvent.corrupt"), R"({"m_CompleteEvents":["外1房_锁"]})");
    // Saving is on, so the readable ids have been written back in the proper string form.
    EXPECT_EQ(SaveManager::Load("G.GameEvent"), R"({"m_CompleteEvents":["外1房_锁"]})");
}

TEST_F(GameEventManagerTest, ARecordThatStaysBadIsKeptOnce) {
    UseSave(false);  // nothing writes a sound record back
    // The switch does not stop SaveManager itself: this write goes through, and so does the copy
    // that is set aside.
    SaveManager::Save("G.GameEvent", "garbage");
    Restart();
    // The second start meets the same bad text. It equals the copy already kept, so no ".2" record
    // appears.
    Restart();
    EXPECT_EQ(SaveManager::Load("G.GameEvent.corrupt"), "garbage");
    EXPECT_EQ(SaveManager::Load("G.GameEvent.corrupt.2"), std::nullopt);
    // Other text goes beside it, never over it.
    SaveManager::Save("G.GameEvent", "other garbage");
    Restart();
    EXPECT_EQ(SaveManager::Load("G.GameEvent.corrupt"), "garbage");
    EXPECT_EQ(SaveManager::Load("G.GameEvent.corrupt.2"), "other garbage");
}

}  // namespace
