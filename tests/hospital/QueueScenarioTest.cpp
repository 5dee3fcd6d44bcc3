/*
 * Checks the queue scenario twice: inside the test process, frame by frame on the real hospital
 * scene, and from outside, by running the game's executable and reading the report it writes. The
 * first test follows customers from the waiting line over the reception counter to a dental bed
 * and out at the exit point, waiting at each stage for a counter or a state to change. Both end on
 * the same balance, that avatars created less avatars removed equals avatars alive. The counters
 * and the avatar manager are shared by the whole process, so the fixture resets them before a
 * scene is loaded.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "EngineFixture.h"
#include "avatars/AvatarManager.h"
#include "avatars/NavAgent.h"
#include "avatars/NPC.h"
#include "avatars/WaitLine.h"
#include "data/GameSettings.h"
#include "game/GameScenes.h"
#include "framework/MessageSystem.h"
#include "hospital/HospitalLayout.h"
#include "game/HospitalScene.h"
#include "hospital/QueueScenario.h"
#include "hospital/ModelGate.h"
#include "hospital/ReceptionDesk.h"
#include "hospital/TreatmentRoom.h"
#include "platform/Counters.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/Prefab.h"
#include "platform/Scene.h"
#include "platform/Transform.h"

namespace {

class QueueScenarioTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        MessageSystem::Clear();
        engine::Counters::Reset();
        AvatarManager::ResetForTests();
        std::string error;
        // A failed assertion here ends SetUp and skips the test body, while TearDown still runs.
        // The layout checked next comes with the loaded assets, and the scenario is switched on
        // before the test loads the scene.
        ASSERT_TRUE(wardwalk::LoadGameAssets(&error)) << error;
        ASSERT_NE(HospitalLayout::GetInstance(), nullptr);
        QueueScenario::set_enabled(true);
        engine::SceneManager::RegisterScene(wardwalk::kGameScene, BuildHospitalScene);
    }
    void TearDown() override {
        QueueScenario::set_enabled(false);
        AvatarManager::ResetForTests();
        MessageSystem::Clear();
        EngineTest::TearDown();
        engine::Prefabs::Clear();
    }
};

TEST_F(QueueScenarioTest, CustomersArriveAreRegisteredTreatedAndLeaveThroughTheDoor) {
    engine::SceneManager::LoadScene(wardwalk::kGameScene);
    auto* scenario = engine::GameObject::FindObjectOfType<QueueScenario>();
    ASSERT_NE(scenario, nullptr);
    ASSERT_NE(scenario->m_Queue, nullptr);
    const int places = scenario->m_Queue->placeCount();
    ASSERT_GT(places, 2);
    const AvatarManager& m = *AvatarManager::GetInstance();
    WaitLine* queue = scenario->m_Queue;

    // The receptionist walks to the counter and registers the first customer; the dental doctor
    // treats them once they lie on a bed.
    FramesUntil([&] { return engine::Counters::Get("customers_served") >= 1; }, 60 * 90);
    // The receptionist is a character of its own kind, and stands facing the patients.
    auto* reception = engine::GameObject::Find(RoomTypeName(RoomType::receptionDesk))->GetComponent<ModelRoom>();
    ASSERT_NE(reception, nullptr);
    auto* receptionist = dynamic_cast<ReceptionDesk_NPC*>(reception->npc());
    ASSERT_NE(receptionist, nullptr);
    // The distance from 180 degrees is what is compared, so headings from 179 to 181 pass.
    EXPECT_NEAR(std::abs(receptionist->transform()->localEulerAngles().y - 180.0f), 0.0f, 1.0f);
    auto* dental = dynamic_cast<TreatmentRoom*>(
        engine::GameObject::Find(RoomTypeName(RoomType::dentalRoom1))->GetComponent<ModelRoom>());
    ASSERT_NE(dental, nullptr);
    // The patient opens the dental room's door on the way in.
    ASSERT_NE(dental->m_Gate, nullptr);
    FramesUntil([&] { return dental->m_Gate->isOpen(); }, 60 * 60);
    NPC* patient = nullptr;
    // The search is repeated each frame until a slot reports its customer ready. With several
    // ready slots the last one is kept, since the loop does not stop at the first.
    FramesUntil([&] {
        for (auto& slot : dental->customers())
            if (slot.isReady()) patient = slot.customer;
        return patient != nullptr;
    }, 60 * 60);
    ASSERT_NE(patient, nullptr);
    EXPECT_EQ(patient->currentAction(), AvatarAnimation::laydown);
    FramesUntil([&] { return engine::Counters::Get("treatments_done") >= 1; }, 60 * 60);
    // The treated one walks out through the door and is gone once it gets there.
    const glm::vec3 exit = HospitalLayout::GetInstance()->wayPoint(AvatarManager::kExitPointName)->position;
    // The pointer is read again after the avatar has gone inactive, to compare its last position
    // with the exit. This needs the object to outlive its deactivation.
    NPC* leaving = patient;
    FramesUntil([&] { return !leaving->gameObject()->activeInHierarchy(); }, 60 * 60);
    EXPECT_LT(glm::distance(leaving->transform()->position(), exit), 0.3f);

    FramesUntil([&] { return engine::Counters::Get("avatars_removed") >= 3; }, 60 * 120);
    const auto removed = engine::Counters::Get("avatars_removed");
    EXPECT_GE(engine::Counters::Get("avatars_created"), 4);
    // An avatar dropped without being counted, or counted twice, breaks this balance. The
    // manager's own count and the `avatars_live` counter are checked against each other as well.
    EXPECT_EQ(engine::Counters::Get("avatars_created") - removed, m.liveCount());
    EXPECT_EQ(engine::Counters::Get("avatars_live"), m.liveCount());
    for (int id : queue->m_Avatars()) {
        // Only ids above 0 name an avatar; other values are places in the line with nobody in
        // them. An id that no longer resolves would mean someone left without giving up the place.
        if (id > 0) {
            EXPECT_NE(m.GetAvatar(id), nullptr) << id;
        }
    }
    EXPECT_GE(engine::Counters::Get("max_wait_num"), 1);
    EXPECT_LE(engine::Counters::Get("max_wait_num"), places);
    EXPECT_GE(engine::Counters::Get("treatments_done"), 3);
}

// The command the soak runs use: two minutes of the scenario, headless, with its report.
TEST(QueueScenarioRun, HeadlessRunReportsArrivalsAndLeaves) {
    // The process id keeps test runs going on at the same time out of each other's directories.
    // The save data, report and log all go below it, so the run does not touch a player's own
    // data.
    const auto dir = std::filesystem::temp_directory_path() / ("wardwalk-queue-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto report = dir / "report.json";
    const std::string cmd = std::string(WARDWALK_EXE) + " --headless --scenario queue --seconds 120 --seed 7 --data-dir " +
                            (dir / "data").string() + " --report " + report.string() + " > " + (dir / "log").string() +
                            " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(report);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto r = engine::json::ParseObject(text, report.string());
    ASSERT_TRUE(r.has_value());
    const auto* counters = engine::json::GetObject(*r, "counters");
    ASSERT_NE(counters, nullptr);
    // The default of -1 makes a missing counter fail the checks below, where a default of 0 could
    // pass for a real count.
    const int created = engine::json::GetInt(*counters, "avatars_created", -1);
    const int removedCount = engine::json::GetInt(*counters, "avatars_removed", -1);
    EXPECT_GT(created, 10);
    EXPECT_GT(removedCount, 0);
    EXPECT_EQ(engine::json::GetInt(*counters, "avatars_live", -1), created - removedCount);
    EXPECT_GT(engine::json::GetInt(*counters, "max_wait_num", -1), 1);
    // A failed ASSERT returns before this line, which leaves the log and report on disk for
    // reading.
    std::filesystem::remove_all(dir);
}

}  // namespace
