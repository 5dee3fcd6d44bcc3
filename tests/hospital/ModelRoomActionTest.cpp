// The five steps of an action spot, with the player and with the room's doctor.
#include <gtest/gtest.h>

#include "hospital/RoomTestWorld.h"

namespace {

using Step = ModelRoomAction::RunStep;
using room_test::TestAction;

class ModelRoomActionTest : public room_test::RoomWorld {
protected:
    void SetUp() override {
        RoomWorld::SetUp();
        room = MakeRoom(RoomType::dentalRoom1, 2, 3);
        room->Init();
        spot = static_cast<TestAction*>(room->m_RoomActions[0]);
        room->m_RoomActions[0]->onComplete = [this](int i) {
            done.push_back(i);
            room->OnActionComplete(i);
        };
        Frame();
    }
    ModelRoom* room = nullptr;
    TestAction* spot = nullptr;
    std::vector<int> done;
};

TEST_F(ModelRoomActionTest, ThePlayerStartsOneFrameAfterTheNextAndRepeatsWhileStaying) {
    Avatar* player = Player();
    EXPECT_EQ(spot->runStep(), Step::stop);
    spot->EnterByAvatar(player);
    EXPECT_EQ(spot->actionAvatar(), player);
    EXPECT_EQ(spot->runStep(), Step::waitToStart);
    Frame();
    EXPECT_EQ(spot->runStep(), Step::waitToRun);
    Frame();
    EXPECT_EQ(spot->runStep(), Step::running);
    EXPECT_TRUE(spot->isRunning());
    EXPECT_EQ(player->currentAction(), AvatarAnimation::work);

    // The room's time for the player (2 s), not the player's own 5 s.
    Run(0.25f + 1.9f);
    EXPECT_TRUE(done.empty());
    Run(0.2f);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0], 0);
    // Staying, the player goes round again: waitToStop, waitToStart, waitToRun, running.
    RunUntil([&] { return spot->runStep() == Step::running; }, 1.0f);
    Run(2.5f);
    EXPECT_EQ(done.size(), 2u);
}

TEST_F(ModelRoomActionTest, LeavingARunningSpotCancelsIt) {
    Avatar* player = Player();
    spot->EnterByAvatar(player);
    RunUntil([&] { return spot->runStep() == Step::running; }, 1.0f);
    Run(1.0f);
    spot->ExitByAvatar(player);
    EXPECT_EQ(spot->runStep(), Step::waitToStop);
    EXPECT_TRUE(spot->isRunning());
    Frame();
    EXPECT_EQ(spot->runStep(), Step::stop);
    EXPECT_FALSE(spot->isRunning());
    EXPECT_EQ(spot->m_Progress->text(), "0%");
    Run(3.0f);
    EXPECT_TRUE(done.empty());
}

TEST_F(ModelRoomActionTest, TheNextInLineTakesOverWhenTheActingOneLeaves) {
    Avatar* player = Player();
    NPC* helper = Customer();
    helper->m_WorkInRoom = RoomType::dentalRoom1;  // a worker of this kind of room
    NPC* stranger = Customer();                    // works elsewhere: ignored
    spot->canDo = false;                           // they wait: nobody is to be served yet
    spot->EnterByAvatar(player);
    spot->EnterByAvatar(helper);
    spot->EnterByAvatar(helper);
    spot->EnterByAvatar(stranger);
    ASSERT_EQ(spot->m_InArean.size(), 1u);
    Run(0.1f);
    EXPECT_EQ(spot->runStep(), Step::waitToRun);

    spot->ExitByAvatar(player);
    EXPECT_EQ(spot->actionAvatar(), helper);
    EXPECT_EQ(spot->runStep(), Step::waitToStart);
    EXPECT_TRUE(spot->m_InArean.empty());
    // The newcomer goes through the steps and acts once it can.
    spot->canDo = true;
    Run(0.1f);
    EXPECT_EQ(spot->runStep(), Step::running) << "not held in waitToStart by the one before";
}

TEST_F(ModelRoomActionTest, AnAssignedDoctorIsTheOnlyOneThatCounts) {
    auto* doctor = Customer();
    doctor->avatarType = AvatarType::doctor;
    Avatar* player = Player();
    spot->SetToNPC(doctor);
    spot->EnterByAvatar(player);
    EXPECT_EQ(spot->actionAvatar(), nullptr) << "the player walking through changes nothing";
    spot->ExitByAvatar(player);
    EXPECT_EQ(spot->runStep(), Step::stop);

    spot->EnterByAvatar(doctor);
    EXPECT_EQ(spot->actionAvatar(), doctor);
    RunUntil([&] { return spot->runStep() == Step::running; }, 1.0f);
    spot->EnterByAvatar(doctor);  // entering again while acting: no reset
    EXPECT_EQ(spot->runStep(), Step::running);
    EXPECT_EQ(doctor->currentAction(), AvatarAnimation::work);
    // The doctor's time is its own (the customer record's 2 s here).
    Run(0.25f + 2.1f);
    EXPECT_EQ(done.size(), 1u);

    spot->ExitByAvatar(doctor);
    EXPECT_EQ(spot->actionAvatar(), nullptr);
    EXPECT_EQ(spot->runStep(), Step::waitToStop);
}

TEST_F(ModelRoomActionTest, MarkingTheActionDoneReportsItOnceAndHidesTheBar) {
    Avatar* player = Player();
    spot->EnterByAvatar(player);
    RunUntil([&] { return spot->runStep() == Step::running; }, 1.0f);
    spot->MackActionDone();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0], 0);
    EXPECT_TRUE(spot->m_Progress->isHide());
    EXPECT_EQ(player->currentAction(), AvatarAnimation::idle);
    Run(0.2f);
    EXPECT_EQ(done.size(), 1u) << "the cancelled drain does not complete as well";
}

TEST_F(ModelRoomActionTest, AnEmptyBarShowsWhileSomeoneWaitsInTheRoomsLine) {
    Run(0.3f);
    EXPECT_TRUE(spot->m_Progress->isHide());
    NPC* customer = Customer();
    room->waitLine()->AddAvatar(customer);
    Run(0.3f);
    EXPECT_FALSE(spot->m_Progress->isHide());
    EXPECT_FALSE(spot->m_Progress->isRunning());
    EXPECT_EQ(spot->m_Progress->text(), "0%");
    room->waitLine()->Popout();
    Run(0.3f);
    EXPECT_TRUE(spot->m_Progress->isHide());
}

TEST_F(ModelRoomActionTest, TheRoomSendsItsDoctorOnlyToASpotThatIsReady) {
    room->waitLine()->AddAvatar(Customer());
    room->npcData.unlock = true;
    room->SpawnNPC();
    ASSERT_NE(room->npc(), nullptr);
    EXPECT_EQ(room->npc()->avatarType, AvatarType::doctor);
    // The doctor appears (no figure: at once) and goes to the first spot that is ready.
    RunUntil([&] { return room->npc()->workingInAction() >= 0; }, 1.0f);
    EXPECT_EQ(room->npc()->workingInAction(), 0);
    EXPECT_EQ(spot->targetNPC(), room->npc());
    EXPECT_EQ(room->m_RoomActions[1]->targetNPC(), nullptr);
    // It works here and, once the action is done, is released and sent again.
    NPC* doctor = room->npc();
    spot->EnterByAvatar(doctor);
    EXPECT_EQ(doctor->actionTime(), 3.0f) << "the doctor's time comes from its level";
    RunUntil([&] { return !done.empty(); }, 5.0f);
    // Still standing at spot 0 it counts as someone acting there, so it is sent to the other one.
    EXPECT_EQ(doctor->workingInAction(), 1);
    EXPECT_EQ(spot->targetNPC(), nullptr);
    EXPECT_EQ(room->m_RoomActions[1]->targetNPC(), doctor);
}

}  // namespace
