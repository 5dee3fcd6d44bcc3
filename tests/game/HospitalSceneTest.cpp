// The built hospital as a player meets it: a pad on the way hears the player come and go once each
// (through the hospital's physics step), and the debug cash button pays only when switched on.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "avatars/AvatarManager.h"
#include "avatars/PlayerManager.h"
#include "game/GameScenes.h"
#include "framework/GameConst.h"
#include "framework/MessageSystem.h"
#include "game/Scene_Game.h"
#include "hospital/HospitalLayout.h"
#include "game/HospitalScene.h"
#include "hospital/HospitalWorld.h"
#include "avatars/ITriggerAble.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Prefab.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"

namespace {

// Each call is logged as a pair, true for enter and false for exit, with the avatar that caused
// it, so a test can check the order, the number and the source of the calls together.
struct Pad : engine::Behaviour, ITriggerAble {
    std::vector<std::pair<bool, Avatar*>> calls;
    engine::GameObject* sceneObject() const override { return gameObject(); }
    void EnterByAvatar(Avatar* a) override { calls.emplace_back(true, a); }
    void ExitByAvatar(Avatar* a) override { calls.emplace_back(false, a); }
};

class HospitalSceneTest : public testing_support::EngineTest {
protected:
    // Input, listeners and avatars are global state, so each test clears them before the scene is
    // registered. A failed asset load is a fatal failure here, and gtest then skips the test body.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Input::Reset();
        MessageSystem::Clear();
        AvatarManager::ResetForTests();
        std::string error;
        ASSERT_TRUE(wardwalk::LoadGameAssets(&error)) << error;
        engine::SceneManager::RegisterScene(wardwalk::kGameScene, BuildHospitalScene);
    }
    void TearDown() override {
        engine::Input::Reset();
        AvatarManager::ResetForTests();
        MessageSystem::Clear();
        EngineTest::TearDown();
        engine::Prefabs::Clear();
    }
    // The key stays down across frames until it is released with false, so a walk can span several
    // waits.
    static void Hold(engine::Key k, bool on) { engine::Input::Mutable().keys[static_cast<size_t>(k)] = on; }
};

TEST_F(HospitalSceneTest, ThePadOnTheWayHearsThePlayerComeAndGoOnce) {
    engine::SceneManager::LoadScene(wardwalk::kGameScene);
    Frames(2);
    PlayerManager* player = PlayerManager::GetInstance();
    ASSERT_NE(player, nullptr);
    const glm::vec3 spawn = HospitalLayout::GetInstance()->wayPoint(HospitalLayout::kPlayerSpawn)->position;

    // A pad just east of the spawn point; its volume is a child, the interface on the parent.
    auto* pad = engine::GameObject::Create("Pad")->AddComponent<Pad>();
    engine::GameObject* volume = engine::GameObject::Create("Volume", pad->transform());
    engine::PhysicsWorld* physics = HospitalWorld::physics();
    // The physics plane is world x and z. The body carries the address of the child volume as its
    // tag, so a contact has to be traced from there up to the Pad on the parent.
    const engine::BodyId body = physics->AddBody(engine::BodyKind::sensor, {spawn.x + 2.0f, spawn.z}, 0.0f,
                                                 reinterpret_cast<std::uintptr_t>(volume));
    physics->AddBox(body, {0, 0}, {0.6f, 0.6f});
    Frames(5);
    // A call logged while the player stands still would end the first wait below at once, before
    // any walking.
    EXPECT_TRUE(pad->calls.empty()) << "the player starts off the pad";

    Hold(engine::Key::D, true);
    FramesUntil([&] { return !pad->calls.empty(); }, 600);
    // The wait gives up after 600 frames, so this also catches a player who never arrives, and it
    // guards the index below.
    ASSERT_EQ(pad->calls.size(), 1u);
    EXPECT_EQ(pad->calls[0], std::make_pair(true, static_cast<Avatar*>(player)));
    FramesUntil([&] { return pad->calls.size() > 1; }, 600);
    Hold(engine::Key::D, false);
    // D stayed down until the exit was heard. The extra frames give a repeated enter or exit time
    // to show up in the count.
    Frames(60);
    ASSERT_EQ(pad->calls.size(), 2u) << "one enter, one exit";
    EXPECT_EQ(pad->calls[1], std::make_pair(false, static_cast<Avatar*>(player)));
}

// Logs the first argument of each message; a message without arguments becomes -1, which matches
// no expected amount.
struct CashMessages {
    std::vector<int> amounts;
    void On(const MessageArgs* args) { amounts.push_back(args ? std::get<std::int32_t>((*args)[0]) : -1); }
};

TEST_F(HospitalSceneTest, TheDebugCashButtonPaysAThousandOnlyWhenSwitchedOn) {
    for (bool debug : {true, false}) {
        SCOPED_TRACE(debug);
        engine::Engine::ResetWorld();
        // Drops the listener bound to the previous pass's heard, a local that ended with that
        // pass.
        MessageSystem::Clear();
        AvatarManager::ResetForTests();
        engine::Button* button = nullptr;
        // The builder fills button by reference, so button stays null until LoadScene has run it.
        engine::SceneManager::RegisterScene(wardwalk::kGameScene, [&] {
            BuildHospitalScene();
            button = engine::GameObject::Create("DebugAddCash")->AddComponent<engine::Button>();
        });
        engine::SceneManager::LoadScene(wardwalk::kGameScene);
        // Set as the scene's author would, before the controller's first frame.
        Scene_Game* game = engine::GameObject::FindObjectOfType<Scene_Game>();
        ASSERT_NE(game, nullptr);
        game->m_DebugActive = debug;
        game->m_DebugAddCashBtn = button;
        Frames(2);
        PlayerManager* player = PlayerManager::GetInstance();
        ASSERT_NE(player, nullptr);
        CashMessages heard;
        MessageSystem::AddListener(GameConst::Message_Change_Cash(), MessageSystem::Listener::Bind(&heard, &CashMessages::On));
        const int before = player->cash();

        EXPECT_EQ(button->gameObject()->activeSelf(), debug);
        // Invoking onClick directly also reaches a hidden button, so the false pass proves that no
        // payment is wired, not merely that the button is out of sight.
        button->onClick.Invoke();
        button->onClick.Invoke();
        EXPECT_EQ(player->cash(), before + (debug ? 2000 : 0));
        // Each message carries the amount added, not the new total: two clicks give 1000 and 1000,
        // and the cash rises by 2000.
        const std::vector<int> expected = debug ? std::vector<int>{1000, 1000} : std::vector<int>{};
        EXPECT_EQ(heard.amounts, expected);
    }
}

}  // namespace
