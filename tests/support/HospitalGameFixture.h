#pragma once
// A new hospital game in the test's process, built as the game scene builds it, with the player
// steered only through its move intent (as a thumb on the stick steers it) and screen buttons
// pressed through the pointer (as a finger presses them). Restart saves, forgets everything and
// loads the scene again from the save.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "avatars/AvatarManager.h"
#include "avatars/PlayerManager.h"
#include "data/GameSettings.h"
#include "data/SaveManager.h"
#include "framework/MessageSystem.h"
#include "game/GameScenes.h"
#include "game/HospitalScene.h"
#include "game/PointerTap.h"
#include "hospital/GameEventManager.h"
#include "hospital/HospitalLayout.h"
#include "hospital/HospitalWorld.h"
#include "hospital/ReceptionDesk.h"
#include "hospital/RoomManager.h"
#include "hospital/TreatmentRoom.h"
#include "platform/Counters.h"
#include "platform/GameObject.h"
#include "platform/NavMesh.h"
#include "platform/PlayerPrefs.h"
#include "platform/Prefab.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/ui/RectTransform.h"

namespace testing_support {

inline constexpr float kDt = 1.0f / 60.0f;

class HospitalGameTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::DeleteAll();
        Forget();
        std::string error;
        ASSERT_TRUE(wardwalk::LoadGameAssets(&error)) << error;
        BeforeStart();
        Start();
    }
    // What a test sets up before the first start (settings, completed events, a save).
    virtual void BeforeStart() {}
    void TearDown() override {
        Forget();
        engine::PlayerPrefs::DeleteAll();
        GameSettings::ResetForTests();
        EngineTest::TearDown();
    }
    static void Forget() { wardwalk::ForgetTheGame(); }
    // The hospital scene from what is saved now, as a start of the game would load it.
    virtual void Start() {
        engine::SceneManager::RegisterScene(wardwalk::kGameScene, BuildHospitalScene);
        engine::SceneManager::LoadScene(wardwalk::kGameScene);
        Frames(5);
        player = PlayerManager::GetInstance();
        ASSERT_NE(player, nullptr);
        reception = Room<ReceptionDesk_Room>(RoomType::receptionDesk);
        dental = Room<TreatmentRoom>(RoomType::dentalRoom1);
        ASSERT_NE(reception, nullptr);
        ASSERT_NE(dental, nullptr);
    }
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
        engine::GameObject* go = engine::GameObject::Find(RoomTypeName(type));
        return go ? dynamic_cast<T*>(go->GetComponent<ModelRoom>()) : nullptr;
    }

    glm::vec3 At() const { return player->transform()->position(); }
    // Steers towards each point in turn, as a thumb on the stick would; false when a point is not
    // reached within the time.
    bool WalkTo(std::initializer_list<glm::vec3> points, float seconds = 20.0f) {
        return WalkTo(std::vector<glm::vec3>(points), seconds);
    }
    bool WalkTo(const std::vector<glm::vec3>& points, float seconds = 20.0f) {
        for (const glm::vec3& to : points) {
            bool reached = false;
            for (float t = 0; t < seconds && !reached; t += kDt) {
                const glm::vec2 d(to.x - At().x, to.z - At().z);
                const float len = glm::length(d);
                if (len < 0.12f) {
                    reached = true;
                    break;
                }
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
    // Along the navigation mesh's path to `to`, as a player finds the way round walls and doors.
    bool WalkAlongPath(const glm::vec3& to, float seconds = 30.0f) {
        std::vector<glm::vec3> corners;
        if (engine::NavMesh* nav = HospitalWorld::nav()) nav->FindPath(At(), to, corners);
        if (corners.empty() || glm::length(glm::vec2(corners.back().x - to.x, corners.back().z - to.z)) > 0.01f)
            corners.push_back(to);
        return WalkTo(corners, seconds);
    }
    // Frames as the backend runs them: a frame's pointer edges (a press, a release) end with it.
    template <typename Pred>
    static bool RunUntil(Pred pred, float seconds) {
        for (float t = 0; t < seconds; t += kDt) {
            if (pred()) return true;
            Frames(1, kDt);
            engine::Input::BeginFrame();
        }
        return pred();
    }
    static glm::vec3 Point(const std::string& path) {
        const auto* p = HospitalLayout::GetInstance()->FindPoint(path);
        return p ? p->position : glm::vec3(0.0f);
    }

    // Taps the element through the pointer and lets the frames of the tap run; false when it has
    // no place on the screen.
    static bool Tap(engine::RectTransform* element) {
        PointerTap tap;
        if (!tap.Tap(element)) return false;
        while (tap.Step()) Frames(1, kDt);
        Frames(1, kDt);
        return true;
    }

    PlayerManager* player = nullptr;
    ReceptionDesk_Room* reception = nullptr;
    TreatmentRoom* dental = nullptr;
};

}  // namespace testing_support
