/*
 * Gives each character test the same starting state and a clock it turns by hand. SetUp resets the
 * process-wide settings, saves, messages, prefabs and manager and then builds them anew; TearDown
 * clears them so nothing leaks into the next test. Customers are made through the manager, and
 * Step sends the update message that the manager listens to, so tests take the same path as the
 * running game.
 */
#pragma once
// A small world for character tests: settings with one customer record, the character pool with
// its templates, a fresh avatar manager listening to the frame step, and helpers to build queues.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "EngineFixture.h"
#include "avatars/Avatar.h"
#include "avatars/AvatarManager.h"
#include "avatars/AvatarTemplates.h"
#include "avatars/NPC.h"
#include "avatars/NavAgent.h"
#include "avatars/WaitLine.h"
#include "avatars/WaitLineManager.h"
#include "data/GameSettings.h"
#include "data/SaveManager.h"
#include "framework/GameConst.h"
#include "framework/MessageSystem.h"
#include "platform/Counters.h"
#include "platform/GameObject.h"
#include "platform/ObjectPool.h"
#include "platform/PlayerPrefs.h"
#include "platform/Prefab.h"

namespace avatar_test {

inline GameSettings TestSettings() {
    GameSettings s;
    s.playerSightDistance = 22;
    s.avatarRotateSpeed = 10;
    NPCProperty customers;
    customers.avatarPoolID = "Customer";
    // Tests rely on the speed of 2 from this record: a step of 0.25 s moves a customer 0.5 and a
    // step of 0.5 s moves it 1.0. Changing it breaks their expected positions.
    customers.avatarProperties = {{"walker", "", 2.0f, 2.0f}};
    customers.figureIDs = {"fig"};
    s.m_CustomerProperty = customers;
    return s;
}

class AvatarWorld : public testing_support::EngineTest {
protected:
    // The order matters. Old listeners are cleared before the manager's Init, because clearing
    // afterwards would cut the new manager off from Step; likewise prefabs are cleared before the
    // templates are registered.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Prefabs::Clear();
        engine::Counters::Reset();
        MessageSystem::Clear();
        engine::PlayerPrefs::DeleteKey(SaveManager::kSaveKey);
        SaveManager::ResetForTests();
        GameSettings::SetInstanceForTests(TestSettings());
        AvatarManager::ResetForTests();
        AvatarManager::GetInstance()->Init();
        NavAgent::set_navMesh(nullptr);
        NPC::set_sightAnchor(nullptr);
        AvatarTemplates::Register();
    }
    void TearDown() override {
        AvatarManager::ResetForTests();
        // The mesh and the sight anchor are static pointers that tests aim at their own objects,
        // so they are set back to null before those addresses can be used by another test.
        NavAgent::set_navMesh(nullptr);
        NPC::set_sightAnchor(nullptr);
        MessageSystem::Clear();
        GameSettings::ResetForTests();
        engine::PlayerPrefs::DeleteKey(SaveManager::kSaveKey);
        SaveManager::ResetForTests();
        engine::Prefabs::Clear();
        EngineTest::TearDown();
    }

    static AvatarManager& manager() { return *AvatarManager::GetInstance(); }

    // A customer standing at `at`.
    static NPC* Customer(const glm::vec3& at = glm::vec3(0.0f)) {
        // The cast gives null when the manager creates nothing, and the caller then gets null
        // instead of a crash on the transform.
        auto* npc = dynamic_cast<NPC*>(manager().CreateACustomer());
        if (npc) npc->transform()->set_position(at);
        return npc;
    }

    // A queue whose points lie along +Z: point k at (x, 0, k * spacing).
    static WaitLine* Queue(int places, float spacing = 2.0f, float x = 0.0f) {
        engine::GameObject* row = engine::GameObject::Create("Row");
        auto* points = row->AddComponent<WaitLineManager>();
        for (int k = 0; k < places; ++k) {
            engine::GameObject* p = engine::GameObject::Create("P" + std::to_string(k), row->transform());
            // Queue(3) gives points at z = 0, 2 and 4, with index 0 as the head.
            p->transform()->set_position({x, 0.0f, k * spacing});
            points->m_Line.push_back(p->transform());
        }
        auto* line = row->AddComponent<WaitLine>();
        line->m_WaitLineManager = points;
        // Init comes last, once the row of points is filled and linked to the line.
        line->Init(RoomType::receptionDesk);
        return line;
    }

    // One hospital frame step for the characters, as the main scene sends it.
    static void Step(float dt) {
        // The arguments live on this stack frame, so a listener may use the pointer only during
        // the call.
        const MessageArgs args{dt};
        MessageSystem::TriggerListener(GameConst::Message_Update(), &args);
    }
    // The condition is tested before each step, so one that already holds returns 0 without any
    // time passing. At the limit a non-fatal failure is recorded and the test goes on; the
    // defaults allow 3000 / 30 = 100 s of game time.
    template <typename Pred>
    static int StepUntil(Pred pred, float dt = 1.0f / 30.0f, int limit = 3000) {
        for (int i = 0; i < limit; ++i) {
            if (pred()) return i;
            Step(dt);
        }
        ADD_FAILURE() << "condition not reached within " << limit << " steps";
        return limit;
    }
};

}  // namespace avatar_test
