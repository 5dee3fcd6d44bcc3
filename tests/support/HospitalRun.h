/*
 * Gives tests a running hospital scene with its player, reception and first dental room already
 * looked up, and ways to advance it frame by frame. Each run begins from cleared engine and game
 * singletons: Forget wipes them, then Start registers, loads and steps the scene. Restart puts a
 * save message in front of that pair, while SetUp and TearDown also delete the player prefs.
 * Walking and waiting both work by stepping frames of kDt, so their limits are in game time.
 */
#pragma once
// The whole hospital scene in the test's process, as a new game (or a restart on what is saved)
// loads it, with the player steered only through its move intent, as a thumb on the stick steers.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "EngineFixture.h"
#include "avatars/AvatarManager.h"
#include "avatars/PlayerManager.h"
#include "data/SaveManager.h"
#include "framework/MessageSystem.h"
#include "game/GameScenes.h"
#include "game/HospitalScene.h"
#include "hospital/GameEventManager.h"
#include "hospital/HospitalLayout.h"
#include "hospital/ModelRoom.h"
#include "hospital/ReceptionDesk.h"
#include "hospital/RoomManager.h"
#include "hospital/TreatmentRoom.h"
#include "platform/Counters.h"
#include "platform/GameObject.h"
#include "platform/PlayerPrefs.h"
#include "platform/Prefab.h"
#include "platform/Scene.h"
#include "platform/Transform.h"

namespace testing_support {

constexpr float kDt = 1.0f / 60.0f;

class HospitalRunTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::DeleteAll();
        Forget();
        std::string error;
        ASSERT_TRUE(wardwalk::LoadGameAssets(&error)) << error;
        Start();
    }
    void TearDown() override {
        Forget();
        engine::PlayerPrefs::DeleteAll();
        EngineTest::TearDown();
    }
    // Leaves PlayerPrefs alone, so what is stored there outlives a Restart. The scene builders are
    // dropped too, which is why Start has to register the scene again every time.
    static void Forget() {
        engine::Engine::ResetWorld();
        MessageSystem::Clear();
        AvatarManager::ResetForTests();
        RoomManager::ResetForTests();
        GameEventManager::ResetForTests();
        SaveManager::ResetForTests();
        engine::Counters::Reset();
        engine::Prefabs::Clear();
        engine::SceneManager::ForgetBuilders();
        engine::SceneManager::SetLoadFrames(3);
    }
    // The hospital scene from what is saved now, as a start of the game would load it.
    void Start() {
        engine::SceneManager::RegisterScene(wardwalk::kGameScene, BuildHospitalScene);
        engine::SceneManager::LoadScene(wardwalk::kGameScene);
        // Forget set the load to take 3 frames, so 5 frames carry it past the load before anything
        // is looked up.
        Frames(5);
        player = PlayerManager::GetInstance();
        ASSERT_NE(player, nullptr);
        reception = Room<ReceptionDesk_Room>(RoomType::receptionDesk);
        dental = Room<TreatmentRoom>(RoomType::dentalRoom1);
        ASSERT_NE(reception, nullptr);
        ASSERT_NE(dental, nullptr);
    }
    // The save must go out before Forget, which clears the message listeners. Pointers a test
    // copied from the old world are stale afterwards; the fixture's own are looked up again by
    // Start.
    void Restart() {
        SaveMessage();
        Forget();
        Start();
    }
    static void SaveMessage() {
        const MessageArgs args{true};
        MessageSystem::TriggerListener("message.save", &args);
    }
    template <typename T>
    static T* Room(RoomType type) {
        // Null both when no object has the room's name and when its room component is not a T.
        engine::GameObject* go = engine::GameObject::Find(RoomTypeName(type));
        return go ? dynamic_cast<T*>(go->GetComponent<ModelRoom>()) : nullptr;
    }

    glm::vec3 At() const { return player->transform()->position(); }
    // Steers towards each point in turn, as a thumb on the stick would; false when a point is not
    // reached within the time.
    bool WalkTo(std::initializer_list<glm::vec3> points, float seconds = 20.0f) {
        for (const glm::vec3& to : points) {
            bool reached = false;
            // Each point gets the full time for itself: 20 seconds are about 1200 frames.
            for (float t = 0; t < seconds && !reached; t += kDt) {
                const glm::vec2 d(to.x - At().x, to.z - At().z);
                const float len = glm::length(d);
                if (len < 0.12f) {
                    reached = true;
                    break;
                }
                // Full push from 0.75 away, easing off nearer: at 0.2 the strength is 0.45. The
                // 0.25 keeps the player moving to the end, and len is at least 0.12 here, so the
                // division is never by zero.
                player->moveIntent().Drive(d / len * std::min(1.0f, 0.25f + len));
                Frames(1, kDt);
            }
            if (!reached) {
                player->moveIntent().StopDriving();
                ADD_FAILURE() << "not reached: " << to.x << ", " << to.z << " (at " << At().x << ", " << At().z << ")";
                return false;
            }
        }
        player->moveIntent().StopDriving();
        Frames(3, kDt);
        return true;
    }
    template <typename Pred>
    static bool RunUntil(Pred pred, float seconds) {
        for (float t = 0; t < seconds; t += kDt) {
            if (pred()) return true;
            Frames(1, kDt);
        }
        return pred();
    }
    static glm::vec3 Point(const std::string& path) {
        // An unknown path gives the origin rather than a failure.
        const auto* p = HospitalLayout::GetInstance()->FindPoint(path);
        return p ? p->position : glm::vec3(0.0f);
    }

    PlayerManager* player = nullptr;
    ReceptionDesk_Room* reception = nullptr;
    TreatmentRoom* dental = nullptr;
};

}  // namespace testing_support
