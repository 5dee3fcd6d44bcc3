// The player in the built hospital: where it starts, and that the hospital's walls hold it.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "avatars/AvatarManager.h"
#include "avatars/PlayerManager.h"
#include "game/GameScenes.h"
#include "framework/MessageSystem.h"
#include "hospital/HospitalLayout.h"
#include "game/HospitalScene.h"
#include "hospital/HospitalWorld.h"
#include "platform/CharacterController.h"
#include "platform/Input.h"
#include "platform/Prefab.h"
#include "platform/Scene.h"
#include "platform/Transform.h"


namespace {

class PlayerInHospitalTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Input::Reset();
        MessageSystem::Clear();
        ResetCharacters();
        std::string error;
        ASSERT_TRUE(wardwalk::LoadGameAssets(&error)) << error;
        engine::SceneManager::RegisterScene(wardwalk::kGameScene, BuildHospitalScene);
    }
    void TearDown() override {
        engine::Input::Reset();
        ResetCharacters();
        MessageSystem::Clear();
        EngineTest::TearDown();
        engine::Prefabs::Clear();
    }
    // The hospital's characters live in a process-wide manager; each test starts with none.
    static void ResetCharacters() { AvatarManager::ResetForTests(); }
    static void Hold(engine::Key k, bool on) { engine::Input::Mutable().keys[static_cast<size_t>(k)] = on; }
};

TEST_F(PlayerInHospitalTest, StartsOnItsSpawnPointAndTheWallsHoldIt) {
    engine::SceneManager::LoadScene(wardwalk::kGameScene);
    Frames(2);
    PlayerManager* player = PlayerManager::GetInstance();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->controller(), nullptr);
    EXPECT_EQ(player->controller()->world(), HospitalWorld::physics());

    const glm::vec3 spawn = HospitalLayout::GetInstance()->wayPoint(HospitalLayout::kPlayerSpawn)->position;
    const glm::vec3 at = player->transform()->position();
    EXPECT_NEAR(at.x, spawn.x, 1e-4f);
    EXPECT_NEAR(at.z, spawn.z, 1e-4f);
    EXPECT_EQ(at.y, 0.0f);

    // Walk in each direction for long enough to cross the whole hospital: the player ends up
    // against a wall each time, still on the floor.
    for (engine::Key k : {engine::Key::W, engine::Key::D, engine::Key::S, engine::Key::A}) {
        Hold(k, true);
        Frames(60 * 20);
        Hold(k, false);
        Frames(2);
        const glm::vec3 p = player->transform()->position();
        bool onFloor = false;
        for (const auto& f : HospitalLayout::GetInstance()->floors())
            onFloor |= p.x >= f.min.x && p.x <= f.max.x && p.z >= f.min.y && p.z <= f.max.y;
        EXPECT_TRUE(onFloor) << static_cast<int>(k) << ": " << p.x << ", " << p.z;
    }
    EXPECT_EQ(player->actionState, AvatarActionState::idle);
}

}  // namespace
