// A new game played through the frame loop, the player steered only through its move intent as a
// person steers: patients queue at the reception, the player registers one behind the counter,
// walks into the dental room and treats them, collects the stacks, pays part of a pad, and after
// a restart finds the payment kept; the hired doctor then treats on its own.
#include <gtest/gtest.h>

#include "support/HospitalGameFixture.h"
#include "avatars/AvatarManager.h"
#include "avatars/NPC.h"
#include "avatars/PlayerManager.h"
#include "data/GameSettings.h"
#include "data/SaveManager.h"
#include "framework/MessageSystem.h"
#include "game/GameScenes.h"
#include "game/HospitalScene.h"
#include "hospital/GameEventManager.h"
#include "hospital/HospitalLayout.h"
#include "hospital/ModelMoneyStack.h"
#include "hospital/ModelNpcChangeTrigger.h"
#include "hospital/ModelRoomChangeTrigger.h"
#include "hospital/ReceptionDesk.h"
#include "hospital/RoomManager.h"
#include "hospital/TreatmentRoom.h"
#include "hospital/Tutorial.h"
#include "hospital_ui/CameraManager.h"
#include "hospital_ui/UI_Cash.h"
#include "platform/ui/Text.h"
#include "platform/Counters.h"
#include "platform/GameObject.h"
#include "platform/PlayerPrefs.h"
#include "platform/Prefab.h"
#include "platform/Scene.h"
#include "platform/Transform.h"

namespace {

using HospitalPlaysTest = testing_support::HospitalGameTest;
using testing_support::kDt;

TEST_F(HospitalPlaysTest, ANewGameRegistersTreatsCollectsPaysPartAndKeepsItAcrossARestart) {
    const int startCash = player->cash();
    EXPECT_TRUE(dental->roomData.unlock) << "the first dental room comes free";
    EXPECT_FALSE(Room<TreatmentRoom>(RoomType::surgicalRoom1)->roomData.unlock);
    ASSERT_TRUE(RunUntil([&] { return !reception->waitLine()->isEmpty(); }, 30.0f)) << "a patient waits";

    // Behind the counter: the player registers the patient, who walks to the dental room.
    const glm::vec3 counter = Point("receptionDesk/ActionSpots/0");
    ASSERT_TRUE(WalkTo({{-10.0f, 0, 8.2f}, counter}));
    ASSERT_TRUE(RunUntil([] { return engine::Counters::Get("customers_served") >= 1; }, 10.0f));
    // The tutorial holds the player while the patient walks to the room, and lets go when the
    // patient lies down.
    ASSERT_TRUE(RunUntil([&] { return !player->pause(); }, 30.0f));

    // Into the dental room and to the first bed's spot: the patient lies down and is treated.
    const glm::vec3 bedSpot = Point("dentalRoom1/ActionSpots/0");
    ASSERT_TRUE(WalkTo({{-12.0f, 0, 12.0f}, {-15.0f, 0, 16.5f}, {-15.0f, 0, 19.0f}, {-18.3f, 0, 23.5f}, bedSpot}));
    // Inside, the room holds the camera in its own pose.
    EXPECT_EQ(player->inRoom, dental);
    ASSERT_NE(CameraManager::GetInstance(), nullptr);
    EXPECT_FALSE(CameraManager::GetInstance()->canFollow);
    ASSERT_TRUE(RunUntil([&] { return dental->customers()[0].isReady(); }, 30.0f)) << "the patient lies down";
    ASSERT_TRUE(RunUntil([] { return engine::Counters::Get("treatments_done") >= 1; }, 45.0f));
    ASSERT_TRUE(RunUntil([&] { return dental->cashInStack() > 0; }, 2.0f)) << "the fee's bill reached the stack";
    const int fee = dental->cashInStack();
    EXPECT_EQ(fee, dental->TreatmentFee());
    EXPECT_TRUE(GameEventManager::GetInstance()->IsEventComplete(Tutorial::kEvent));

    // The stack: walking over it gives the player its value.
    ASSERT_TRUE(WalkTo({{-15.0f, 0, 24.0f}, {-12.5f, 0, 21.0f}, Point("dentalRoom1/MoneyStack")}));
    ASSERT_TRUE(RunUntil([&] { return dental->cashInStack() == 0; }, 2.0f));
    EXPECT_EQ(player->cash(), startCash + fee);
    Frames(2);
    auto* hudCash = engine::GameObject::FindObjectOfType<UI_Cash>();
    ASSERT_NE(hudCash, nullptr);
    EXPECT_EQ(hudCash->m_CashTxt->text(), UI_Cash::CashText(startCash + fee)) << "the HUD counts the collected cash";
    EXPECT_EQ(engine::Counters::Get("cash_earned"), fee);

    // The doctor's pad is offered now; too little cash pays part of it.
    ModelNpcChangeTrigger* doctorPad = dental->m_NPCChangeTrigger;
    ASSERT_TRUE(doctorPad->gameObject()->activeSelf());
    const int price = doctorPad->cash();
    ASSERT_GT(price, player->cash());
    const int paid = player->cash();
    ASSERT_TRUE(WalkTo({{-15.0f, 0, 21.0f}, Point("dentalRoom1/DoctorPad")}));
    ASSERT_TRUE(RunUntil([&] { return player->cash() == 0; }, 5.0f)) << "the pad took what the player had";
    EXPECT_EQ(dental->npcData.leftCash, price - paid);
    EXPECT_EQ(doctorPad->cash(), price - paid);
    EXPECT_FALSE(dental->npcData.unlock);

    // Out of the room, the camera follows the player again.
    ASSERT_TRUE(WalkTo({{-15.0f, 0, 19.0f}, {-15.0f, 0, 16.0f}}));
    EXPECT_EQ(player->inRoom, nullptr);
    EXPECT_TRUE(CameraManager::GetInstance()->canFollow);

    // A restart keeps the part payment, the stacks and who waits.
    const int waiting = reception->waitLine()->GetWaitNum();
    const int receptionStack = reception->cashInStack();
    Restart();
    EXPECT_EQ(dental->npcData.leftCash, price - paid);
    EXPECT_EQ(dental->m_NPCChangeTrigger->cash(), price - paid);
    EXPECT_EQ(reception->cashInStack(), receptionStack);
    EXPECT_EQ(reception->waitLine()->GetWaitNum(), waiting);
    EXPECT_TRUE(dental->m_NPCChangeTrigger->gameObject()->activeSelf());

    // The rest: a windfall from the test, then the pad once more; the doctor is hired, its event
    // completes once, and it treats the next patient on its own.
    player->set_cash(price);
    ASSERT_TRUE(WalkTo({{-10.0f, 0, 8.2f}, {-12.0f, 0, 12.0f}, {-15.0f, 0, 16.5f}, {-15.0f, 0, 19.0f},
                        Point("dentalRoom1/DoctorPad")}));
    ASSERT_TRUE(RunUntil([&] { return dental->npcData.unlock; }, 5.0f));
    // The way there crosses the reception's stack, which pays out the registration fee.
    EXPECT_EQ(reception->cashInStack(), 0);
    EXPECT_EQ(player->cash(), paid + receptionStack);
    ASSERT_NE(dental->npc(), nullptr);
    const auto& events = GameEventManager::GetInstance()->completeEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), std::string("牙1人_锁")), 1);

    // Back at the counter the player registers; the doctor treats without the player.
    const int treated = static_cast<int>(engine::Counters::Get("treatments_done"));
    ASSERT_TRUE(WalkTo({{-15.0f, 0, 19.0f}, {-15.0f, 0, 16.5f}, {-12.0f, 0, 12.0f}, {-10.0f, 0, 8.2f}, counter}));
    ASSERT_TRUE(RunUntil([&] { return engine::Counters::Get("treatments_done") > treated; }, 90.0f))
        << "the hired doctor treats on its own";
}

// A restart restores the rooms' records and the customers who wait in line, not characters
// (they are never saved): a patient already lying on a bed is not brought back. Nothing the player
// earned goes with them: the registration fee is in the reception's stack, which is kept; the
// treatment fee would only be earned at the end. The bed is free after the restart and takes the
// next patient.
TEST_F(HospitalPlaysTest, APatientOnABedAtARestartIsNotBroughtBackAndNothingEarnedGoesWithThem) {
    const glm::vec3 counter = Point("receptionDesk/ActionSpots/0");
    const int startCash = player->cash();
    ASSERT_TRUE(RunUntil([&] { return !reception->waitLine()->isEmpty(); }, 30.0f));
    ASSERT_TRUE(WalkTo({{-10.0f, 0, 8.2f}, counter}));
    ASSERT_TRUE(RunUntil([] { return engine::Counters::Get("customers_served") >= 1; }, 10.0f));
    // The tutorial holds the player until the patient lies down.
    ASSERT_TRUE(RunUntil([&] { return !player->pause(); }, 30.0f));
    // Nobody treats in the dental room (no doctor, the player away from it): the patient lies
    // down and waits there. The player steps back so that no one else is registered (the way
    // may cross the reception's stack and collect the fee).
    ASSERT_TRUE(WalkTo({{-10.0f, 0, 8.2f}}));
    ASSERT_TRUE(RunUntil([&] { return dental->customers()[0].isReady(); }, 30.0f)) << "the patient lies down";
    ASSERT_TRUE(RunUntil([&] { return reception->cashInStack() + player->cash() > startCash; }, 2.0f))
        << "the registration fee arrived";
    const int receptionStack = reception->cashInStack();
    const int cash = player->cash();
    const int dentalStack = dental->cashInStack();
    const int dentalWaiting = dental->waitLine()->GetWaitNum();

    Restart();
    EXPECT_EQ(reception->cashInStack(), receptionStack) << "the fee for the registration is kept";
    EXPECT_EQ(player->cash(), cash);
    EXPECT_EQ(dental->cashInStack(), dentalStack);
    // Those who waited in line are back (a free bed may already have called the first of them);
    // nobody lies on a bed.
    int called = 0;
    for (const auto& bed : dental->customers()) {
        called += bed.customer != nullptr;
        EXPECT_FALSE(bed.isMoveToActionDone);
    }
    EXPECT_EQ(dental->waitLine()->GetWaitNum() + called, dentalWaiting);

    // A bed takes a patient again: one restored from the line, or the next the player registers.
    if (dentalWaiting == 0) {
        ASSERT_TRUE(RunUntil([&] { return !reception->waitLine()->isEmpty(); }, 30.0f));
        ASSERT_TRUE(WalkTo({{-10.0f, 0, 8.2f}, counter}));
    }
    ASSERT_TRUE(RunUntil([&] {
        for (const auto& bed : dental->customers())
            if (bed.isReady()) return true;
        return false;
    }, 60.0f)) << "a patient lies down after the restart";
}

}  // namespace
