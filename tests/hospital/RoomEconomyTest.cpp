// A room with its real pads and money stack: part payments kept, the unlock bought once with its
// event, earned money flying into the stack and collected into the player's cash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoomTestWorld.h"
#include "avatars/PlayerManager.h"
#include "data/SaveManager.h"
#include "framework/GameConst.h"
#include "framework/MessageSystem.h"
#include "hospital/GameEventManager.h"
#include "hospital/ModelMoney.h"
#include "hospital/ModelMoneyStack.h"
#include "hospital/ModelNpcChangeTrigger.h"
#include "hospital/ModelRoomChangeTrigger.h"
#include "hospital/PayPadLook.h"
#include "platform/Json.h"
#include "platform/Prefab.h"
#include "platform/ui/Text.h"

namespace {

// One surgical room with an unlock for 100 and a doctor's hire for 40, neither waiting for other
// events. The other rows keep the shared test values. Payments go through the pads with simulated
// time, so the tests cover the pads' timing as well as the room's bookkeeping.
class RoomEconomyTest : public room_test::RoomWorld {
protected:
    void SetUp() override {
        RoomWorld::SetUp();
        GameSettings s = room_test::Settings();
        s.moneyStackMaxLayerNum = 2;
        s.moneyStackPerCashNum = 10;
        for (auto& row : s.roomDataProperties) {
            if (row.roomType != RoomType::surgicalRoom1) continue;
            row.roomUnlockData = {100, {"外1房_锁", {}}};
            row.npcUnlockData = {40, {"外1人_锁", {}}};
        }
        GameSettings::SetInstanceForTests(s);
        ModelMoney::RegisterTemplate();
        // The listener is added before the init message goes out, so an event completed during
        // start-up would be recorded too. The first test relies on this when it expects `events`
        // to be still empty after the part payment.
        MessageSystem::AddListener(GameConst::Message_EventUnlock(),
                                   MessageSystem::Listener::Make(this, 1, [this](const MessageArgs* v) {
                                       events.push_back(MessageArg<std::string>(v, 0));
                                   }));

        player = engine::GameObject::Create("Player")->AddComponent<PlayerManager>();
        player->Init();
        anchor->set_position({0, 0, 0});

        room = MakeRoom(RoomType::surgicalRoom1, 1, 3);
        room->m_RoomChangeTrigger = Pad<ModelRoomChangeTrigger>("RoomPad", {4, 0, -3});
        room->m_NPCChangeTrigger = Pad<ModelNpcChangeTrigger>("DoctorPad", {-4, 0, -3});
        stack = engine::GameObject::Create("MoneyStack", room->transform())->AddComponent<ModelMoneyStack>();
        stack->transform()->set_position({6, 0, 2});
        room->m_CashStack = stack;
        Frames(1);
        // The room starts up on this message, so its pads and stack must be attached before it.
        // Otherwise it would have nothing to show, hide or price according to its state.
        const MessageArgs init{true};
        MessageSystem::TriggerListener(GameConst::Message_Init(), &init);
    }
    void TearDown() override {
        RoomWorld::TearDown();
        engine::Prefabs::Clear();
    }

    // Returns the pad in its own type, so one helper serves both the room's and the doctor's pad
    // fields. BuildPayPad gives the pad the texts that the tests read.
    template <typename P>
    P* Pad(const char* name, const glm::vec3& at) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->set_position(at);
        auto* pad = go->AddComponent<P>();
        BuildPayPad(pad);
        return pad;
    }
    // Stands on the pad until it has completed (or `seconds` ran out), then steps off.
    void StandOn(ModelChangeTrigger* pad, float seconds = 4.0f) {
        pad->EnterByAvatar(player);
        Run(seconds);
        pad->ExitByAvatar(player);
    }
    // Reads what is stored, not what the room holds in memory. A missing or unreadable record
    // becomes an empty object, so a lookup with the default -1 fails the comparison instead of
    // crashing the test.
    engine::json::Value Record() const {
        return engine::json::Parse(SaveManager::Load(ModelRoom::SaveKey(RoomType::surgicalRoom1)).value_or("{}"))
            .value_or(engine::json::Value::object());
    }

    PlayerManager* player = nullptr;
    ModelRoom* room = nullptr;
    ModelMoneyStack* stack = nullptr;
    std::vector<std::string> events;
};

TEST_F(RoomEconomyTest, APartPaymentIsKeptAndTheRestUnlocksTheRoomOnce) {
    ModelChangeTrigger* pad = room->m_RoomChangeTrigger;
    ASSERT_TRUE(pad->gameObject()->activeSelf()) << "a locked room offers its unlock";
    EXPECT_TRUE(pad->isLocked());
    EXPECT_EQ(pad->m_CashText->text(), "100");
    EXPECT_FALSE(stack->gameObject()->activeSelf()) << "no stack beside a locked room";
    EXPECT_FALSE(room->m_NPCChangeTrigger->gameObject()->activeSelf());

    // The player has less than the price, so the pad takes all 30 and the room remembers 100 - 30
    // = 70 as still owed.
    player->set_cash(30);
    StandOn(pad);
    EXPECT_EQ(player->cash(), 0);
    EXPECT_EQ(room->roomData.leftCash, 70);
    EXPECT_EQ(pad->m_CashText->text(), "70");
    EXPECT_FALSE(room->roomData.unlock);
    EXPECT_TRUE(events.empty());

    player->set_cash(80);
    // Of the 80 only the 70 owed are taken. The player stays on the pad for the full 4 seconds,
    // and the 10 left over also show that the next offer, level 2 for 100, does not start eating
    // cash in the same visit.
    StandOn(pad);
    EXPECT_TRUE(room->roomData.unlock);
    EXPECT_EQ(player->cash(), 10);
    EXPECT_EQ(events, std::vector<std::string>{"外1房_锁"});
    EXPECT_TRUE(stack->gameObject()->activeSelf());
    // Next: level 2 of the room on the room pad, the doctor's hire on its own.
    EXPECT_FALSE(pad->isLocked());
    EXPECT_EQ(pad->m_LevelText->text(), "LV.2");
    EXPECT_EQ(pad->m_CashText->text(), "100");
    ModelChangeTrigger* doctorPad = room->m_NPCChangeTrigger;
    EXPECT_TRUE(doctorPad->gameObject()->activeSelf());
    EXPECT_TRUE(doctorPad->isLocked());
    EXPECT_EQ(doctorPad->m_CashText->text(), "40");

    // With no cash the pad does not even start; nothing is paid, nothing completes twice.
    player->set_cash(0);
    StandOn(pad);
    EXPECT_EQ(room->roomData.level, 0);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(RoomEconomyTest, EarnedMoneyFliesIntoTheStackAndIsCollectedIntoTheCash) {
    // The flag is set directly and UpdateRoomUnlock makes the room act on it, which brings out the
    // stack without paying.
    room->roomData.unlock = true;
    room->UpdateRoomUnlock();
    player->set_cash(5);
    int changed = 0;
    MessageSystem::AddListener(GameConst::Message_Change_Cash(),
                               MessageSystem::Listener::Make(this, 2, [&](const MessageArgs* v) {
                                   // Adds up the amounts the messages carry. The message holds the
                                   // change and not the new total, so collecting 35 on top of 5
                                   // must give 35 here and 40 in the player's cash.
                                   changed += MessageArg<std::int32_t>(v, 0);
                               }));
    room->GetCash(25, 0);
    room->GetCash(10, 7);  // from the room itself: no such spot
    EXPECT_EQ(room->cashInStack(), 0) << "booked when the bill lands";
    // Gives both bills time to land. The one sent from spot 7, which the room does not have, must
    // arrive as well: 25 + 10 = 35, shown as 4 bills because 3.5 is rounded up.
    Run(0.5f);
    EXPECT_EQ(room->cashInStack(), 35);
    EXPECT_EQ(stack->cash(), 35);
    EXPECT_EQ(engine::json::GetInt(Record(), "cashInStack", -1), 35);
    EXPECT_EQ(stack->billCount(), 4) << "in sight: one bill per 10 cash, rounded up";

    stack->EnterByAvatar(player);
    EXPECT_EQ(player->cash(), 40);
    EXPECT_EQ(changed, 35);
    EXPECT_EQ(room->cashInStack(), 0);
    EXPECT_EQ(engine::json::GetInt(Record(), "cashInStack", -1), 0) << "saved at once: no second payout after a restart";
    // Walking in again gives nothing.
    stack->ExitByAvatar(player);
    stack->EnterByAvatar(player);
    EXPECT_EQ(player->cash(), 40);
}

}  // namespace
