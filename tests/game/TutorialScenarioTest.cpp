// The tutorial in a new game, played through the move intent: the three steps in order (the hand
// on the counter, the player held while the camera follows the registered patient, released when
// the patient lies down, done with the first treatment); never again after a restart; and skipped
// cleanly for a saved game whose desk already works.
#include <gtest/gtest.h>

#include <vector>

#include "support/HospitalGameFixture.h"
#include "data/SaveManager.h"
#include "hospital/GameEventManager.h"
#include "hospital/ModelMoneyStack.h"
#include "hospital/ModelNpcChangeTrigger.h"
#include "hospital/ModelRoomChangeTrigger.h"
#include "hospital/Tutorial.h"
#include "hospital_ui/CameraManager.h"
#include "hospital_ui/NextGoalArrow.h"
#include "hospital_ui/TutorialManager.h"
#include "platform/Counters.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using testing_support::kDt;

class TutorialScenarioTest : public testing_support::HospitalGameTest {
protected:
    TutorialManager* tutorial() const { return TutorialManager::GetInstance(); }
    static std::vector<int> Recorded() {
        std::vector<int> done;
        for (int step = 1; step <= Tutorial::kSteps; ++step)
            if (Tutorial::IsStepDone(step)) done.push_back(step);
        return done;
    }
    static bool TutorialEventDone() { return GameEventManager::GetInstance()->IsEventComplete(Tutorial::kEvent); }
    // The next patient registered at the counter and lying on a bed, the player standing at the
    // counter meanwhile; false when it does not come to that in time. Tracks whether the player
    // was ever held.
    bool RegisterOneAndWatch(bool& held) {
        const int served = static_cast<int>(engine::Counters::Get("customers_served"));
        const glm::vec3 counter = Point("receptionDesk/ActionSpots/0");
        if (!WalkTo({{-10.0f, 0, 8.2f}, counter})) return false;
        return RunUntil(
            [&] {
                held = held || player->pause();
                return engine::Counters::Get("customers_served") > served && dental->customers()[0].isReady();
            },
            60.0f);
    }
};

TEST_F(TutorialScenarioTest, ThreeStepsInOrderThenNeverAgain) {
    ASSERT_NE(tutorial(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return tutorial()->shown(); }, 1.0f)) << "step 1 shows as the counter starts";
    EXPECT_EQ(tutorial()->step(), 1);
    EXPECT_EQ(tutorial()->m_Tip->text(), TutorialManager::kStep1Tip);
    const glm::vec3 counterPoint = reception->m_RoomActions[0]->targetPosition();
    ASSERT_NE(tutorial()->handTarget(), nullptr);
    EXPECT_LT(glm::length(tutorial()->handTarget()->position() - counterPoint), 0.01f) << "the hand points at the counter";
    EXPECT_LT(glm::length(tutorial()->m_Arrow->transform()->position() - counterPoint), 0.01f);
    EXPECT_TRUE(Recorded().empty());
    EXPECT_FALSE(TutorialEventDone());
    // No next goal while the tutorial runs.
    auto* arrow = engine::GameObject::FindObjectOfType<NextGoalArrow>();
    ASSERT_NE(arrow, nullptr);
    EXPECT_FALSE(arrow->floorArrowShown());

    // The player walks behind the counter and registers the first patient: step 1 is done, and
    // step 2 shows and is recorded in the same moment; the player is held and the camera goes
    // with the patient.
    ASSERT_TRUE(RunUntil([&] { return !reception->waitLine()->isEmpty(); }, 30.0f));
    ASSERT_TRUE(WalkTo({{-10.0f, 0, 8.2f}, Point("receptionDesk/ActionSpots/0")}));
    ASSERT_TRUE(RunUntil([] { return engine::Counters::Get("customers_served") >= 1; }, 10.0f));
    EXPECT_EQ(Recorded(), (std::vector<int>{1, 2}));
    EXPECT_EQ(tutorial()->step(), 2);
    EXPECT_EQ(tutorial()->m_Tip->text(), TutorialManager::kStep2Tip);
    EXPECT_EQ(tutorial()->handTarget(), tutorial()->m_Step2_Target->transform());
    EXPECT_TRUE(player->pause());
    engine::Transform* patient = tutorial()->cameraFollowTarget();
    ASSERT_NE(patient, nullptr);
    const glm::vec3 stoodAt = At();
    player->moveIntent().Drive({1.0f, 0.0f});
    Frames(90, kDt);
    EXPECT_LT(glm::length(At() - stoodAt), 0.01f) << "held: the stick moves nothing";
    player->moveIntent().StopDriving();  // the thumb comes off the stick
    const glm::vec3 behind = GameSettings::GetInstance().playerCameraDistance;
    EXPECT_LT(glm::length(CameraManager::GetInstance()->transform()->position() - (patient->position() + behind)), 0.5f)
        << "the camera is on the patient";

    // The patient lies down: the player is free again and the camera back on the player.
    ASSERT_TRUE(RunUntil([&] { return dental->customers()[0].isReady(); }, 30.0f));
    EXPECT_EQ(tutorial()->step(), 3);
    EXPECT_FALSE(player->pause());
    EXPECT_EQ(tutorial()->cameraFollowTarget(), nullptr);
    EXPECT_FALSE(TutorialEventDone());

    // The player treats the patient: the last step is recorded, "教学" completes, all is hidden.
    ASSERT_TRUE(WalkTo({{-12.0f, 0, 12.0f}, {-15.0f, 0, 16.5f}, {-15.0f, 0, 19.0f}, {-18.3f, 0, 23.5f},
                        Point("dentalRoom1/ActionSpots/0")}));
    ASSERT_TRUE(RunUntil([] { return engine::Counters::Get("treatments_done") >= 1; }, 45.0f));
    EXPECT_EQ(Recorded(), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(TutorialEventDone());
    EXPECT_FALSE(tutorial()->shown());
    EXPECT_EQ(tutorial()->handTarget(), nullptr);

    // After a restart nothing shows: not at the counter's start, not at the next registration,
    // not when the next patient lies down.
    Restart();
    bool held = false;
    Frames(30, kDt);
    EXPECT_FALSE(tutorial()->shown());
    ASSERT_TRUE(RunUntil([&] { return !reception->waitLine()->isEmpty(); }, 30.0f));
    ASSERT_TRUE(RegisterOneAndWatch(held));
    EXPECT_FALSE(held);
    EXPECT_FALSE(tutorial()->shown());
    EXPECT_EQ(tutorial()->step(), 0);
}

TEST_F(TutorialScenarioTest, AStepShownButNotRecordedShowsAgainAfterARestart) {
    // Quit between steps 2 and 3: step 2 is recorded, step 3 is not.
    ASSERT_TRUE(RunUntil([&] { return !reception->waitLine()->isEmpty(); }, 30.0f));
    ASSERT_TRUE(WalkTo({{-10.0f, 0, 8.2f}, Point("receptionDesk/ActionSpots/0")}));
    ASSERT_TRUE(RunUntil([] { return engine::Counters::Get("customers_served") >= 1; }, 10.0f));
    ASSERT_EQ(Recorded(), (std::vector<int>{1, 2}));
    Restart();
    EXPECT_FALSE(player->pause()) << "a restart does not hold the player";
    Frames(30, kDt);
    EXPECT_FALSE(tutorial()->shown());
    // The patient comes back to the dental room's line, lies down, and step 3 shows again.
    ASSERT_TRUE(RunUntil([&] { return dental->customers()[0].isReady(); }, 60.0f));
    EXPECT_EQ(tutorial()->step(), 3);
    EXPECT_FALSE(TutorialEventDone());
}

TEST_F(TutorialScenarioTest, ASavedGameWhoseDeskWorksSkipsTheTutorialCleanly) {
    struct Case {
        const char* name;
        bool receptionist;  // the reception's doctor hired
        bool event;         // "教学" complete from an earlier build, without step records
    };
    for (const Case& c : {Case{"receptionist hired", true, false}, Case{"tutorial event of an older save", false, true}}) {
        SCOPED_TRACE(c.name);
        engine::PlayerPrefs::DeleteAll();
        Forget();
        Start();
        if (c.receptionist) {
            reception->npcData.unlock = true;
            reception->Save();
        }
        if (c.event) GameEventManager::GetInstance()->SetEventComplete(Tutorial::kEvent);
        for (int step = 1; step <= Tutorial::kSteps; ++step) SaveManager::Remove(Tutorial::SaveKey(step));
        Restart();

        bool shown = false, held = false;
        RunUntil([&] {
            shown = shown || tutorial()->shown();
            return false;
        }, 1.0f);
        EXPECT_FALSE(shown);
        EXPECT_EQ(Recorded(), (std::vector<int>{1, 2, 3}));
        EXPECT_TRUE(TutorialEventDone()) << "the rungs waiting for it are offered";
        // Registrations (by the receptionist or the player) hold nobody.
        ASSERT_TRUE(RunUntil([&] { return !reception->waitLine()->isEmpty(); }, 30.0f));
        ASSERT_TRUE(RegisterOneAndWatch(held));
        EXPECT_FALSE(held);
        EXPECT_FALSE(tutorial()->shown());
    }
}

}  // namespace

namespace {

// After the tutorial: the arrow shows the way to the cheapest pad the player can pay, never to a
// rung that waits for an event even when it stands on show, and to the money when nothing can
// be paid.
TEST_F(TutorialScenarioTest, AfterTheTutorialTheArrowPointsToWhatCanBePaidNeverALockedRung) {
    auto* arrow = engine::GameObject::FindObjectOfType<NextGoalArrow>();
    ASSERT_NE(arrow, nullptr);
    for (int step = 1; step <= Tutorial::kSteps; ++step) Tutorial::RecordStepDone(step);
    Frames(30, kDt);

    // A player with no cash and nothing in the stacks: no goal, no arrow.
    EXPECT_EQ(arrow->goal(), nullptr);
    EXPECT_FALSE(arrow->floorArrowShown());

    // Enough for the first doctor (90), the surgical room (500) offered too, but not the
    // receptionist, whose rung waits for the first doctor: shown by force here, still no goal.
    ModelRoom* surgical = Room<ModelRoom>(RoomType::surgicalRoom1);
    ASSERT_TRUE(dental->m_NPCChangeTrigger->gameObject()->activeInHierarchy());
    ASSERT_TRUE(surgical->m_RoomChangeTrigger->gameObject()->activeInHierarchy());
    auto* receptionist = reception->m_NPCChangeTrigger;
    receptionist->SetCash(50);
    receptionist->gameObject()->SetActive(true);
    player->set_cash(600);
    Frames(30, kDt);
    EXPECT_EQ(arrow->goal(), dental->m_NPCChangeTrigger->transform()) << "the cheapest payable pad";
    EXPECT_TRUE(arrow->floorArrowShown());
    // The floor arrow lies beside the player on the way to the pad.
    const glm::vec3 to = dental->m_NPCChangeTrigger->transform()->position() - At();
    const glm::vec3 arrowAt = engine::GameObject::Find("NextGoalArrow")->transform()->position() - At();
    EXPECT_NEAR(glm::length(glm::vec2(arrowAt.x, arrowAt.z)), NextGoalArrow::kArrowOut, 0.05f);
    EXPECT_GT(glm::dot(glm::normalize(glm::vec2(arrowAt.x, arrowAt.z)), glm::normalize(glm::vec2(to.x, to.z))), 0.99f);

    // On the screen the goal needs no edge marker; with the camera turned away it gets one, on the
    // side towards the goal.
    EXPECT_FALSE(arrow->edgeMarkerShown());
    engine::Transform* camera = CameraManager::GetInstance()->transform();
    camera->set_position(camera->position() + glm::vec3(60.0f, 0.0f, 0.0f));
    Frames(1, kDt);
    EXPECT_TRUE(arrow->edgeMarkerShown());
    EXPECT_LT(arrow->m_EdgeMarker->anchoredPosition().x, -500.0f) << "at the left edge";
    camera->set_position(camera->position() - glm::vec3(60.0f, 0.0f, 0.0f));
    Frames(1, kDt);
    EXPECT_FALSE(arrow->edgeMarkerShown());

    // Too little for any pad: the money in the reception's stack is the goal.
    player->set_cash(0);
    reception->set_cashInStack(30);
    reception->m_CashStack->ChangeCash(30);
    Frames(30, kDt);
    EXPECT_EQ(arrow->goal(), reception->m_CashStack->transform());
}

}  // namespace
