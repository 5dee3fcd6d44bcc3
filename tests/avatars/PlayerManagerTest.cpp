#include "avatars/PlayerManager.h"

#include <cmath>
#include <vector>

#include "EngineFixture.h"
#include "avatars/PlayerSpawn.h"
#include "avatars/WayPointManager.h"
#include "data/GameSettings.h"
#include "data/SaveManager.h"
#include "hospital_ui/CameraManager.h"
#include "platform/Animator.h"
#include "platform/CharacterController.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Joystick.h"
#include "platform/ObjectPool.h"
#include "platform/Physics.h"
#include "platform/PlayerPrefs.h"
#include "platform/Prefab.h"
#include "platform/Transform.h"
#include "platform/Tween.h"

using engine::GameObject;
using engine::Input;
using engine::Key;

namespace {

class PlayerManagerTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        engine::PlayerPrefs::DeleteAll();
        SaveManager::ResetForTests();
        GameSettings s;
        s.useSave = true;
        s.playerPropety = {"player", "", 2.0f, 4.0f};
        s.playerCameraDistance = {0, 10, -10};
        s.playerCameraAngle = {45, 0, 0};
        s.playerCameraActiveTime = 0.05f;
        s.restroomData.carryNum = 2;
        GameSettings::SetInstanceForTests(s);

        GameObject* points = GameObject::Create("WayPoints");
        GameObject* spawn = GameObject::Create("玩家出生点", points->transform());
        spawn->transform()->set_position({-3.0f, 1.5f, 4.0f});
        auto* registry = points->AddComponent<WayPointManager>();
        registry->m_WayPoints = {{"玩家出生点", spawn->transform()}};
        registry->Init();

        camera = GameObject::Create("Main Camera")->AddComponent<CameraManager>();
        joystick = PlayerSpawn::BuildJoystick();
        joystick->isOverUI = [](const glm::vec2&) { return false; };
        player = PlayerSpawn::Build(joystick, &world, nullptr);
        ASSERT_NE(player, nullptr);
    }
    void TearDown() override {
        EngineTest::TearDown();
        Input::Reset();
        GameSettings::ResetForTests();
        SaveManager::ResetForTests();
        engine::PlayerPrefs::DeleteAll();
        engine::Prefabs::Clear();
    }

    void Hold(std::initializer_list<Key> keys) {
        auto& s = Input::Mutable();
        s.keys = {};
        for (Key k : keys) s.keys[static_cast<size_t>(k)] = true;
    }
    // One hospital frame: the engine's frame (the stick reads the input), then the player's step.
    void Step(int n = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            Frames(1, dt);
            player->DoUpdate(dt);
        }
    }
    glm::vec3 At() const { return player->transform()->position(); }

    engine::PhysicsWorld world;
    PlayerManager* player = nullptr;
    engine::Joystick* joystick = nullptr;
    CameraManager* camera = nullptr;
};

TEST_F(PlayerManagerTest, FirstStartIsAtTheSpawnPointWithNothingAndTheCameraPlacedAtOnce) {
    EXPECT_EQ(PlayerManager::GetInstance(), player);
    player->Init();
    EXPECT_EQ(player->avatarID, 0);
    EXPECT_EQ(player->avatarType, AvatarType::player);
    EXPECT_EQ(player->cash(), 0);
    EXPECT_EQ(player->exp(), 0);
    EXPECT_EQ(At(), glm::vec3(-3.0f, 0.0f, 4.0f));  // the point's x and z, on the floor
    EXPECT_EQ(camera->transform()->position(), glm::vec3(-3.0f, 10.0f, -6.0f));
    EXPECT_FALSE(camera->moveTweener().IsActive());
    ASSERT_TRUE(player->figure);
    EXPECT_EQ(player->figure->transform()->parent(), player->transform());

    // No way point of that name: the world origin.
    player->m_SpawnPointID = "nowhere";
    player->Init();
    EXPECT_EQ(At(), glm::vec3(0.0f));
}

TEST_F(PlayerManagerTest, SavedRecordIsRestoredAndStaysThePlayers) {
    SaveManager::Save("G.Avatar.0",
                      R"({"avatarID":4,"avatarType":0,"propertyID":"player","bag":[],"buff":[],)"
                      R"("currentProperty":{"cash":250,"exp":40,"star":0,"moveSpeed":1,"actionSpeed":0}})");
    player->Init();
    EXPECT_EQ(player->cash(), 250);
    EXPECT_EQ(player->exp(), 40);
    EXPECT_FLOAT_EQ(player->moveSpeed(), 5.0f);
    EXPECT_EQ(player->avatarID, 0);
    EXPECT_EQ(player->avatarType, AvatarType::player);

    player->set_cash(player->cash() - 50);
    EXPECT_NE(SaveManager::Load("G.Avatar.0")->find("\"cash\":200"), std::string::npos);
    EXPECT_NE(SaveManager::Load("G.Avatar.0")->find("\"avatarID\":0"), std::string::npos);

    // A record that cannot be read leaves a fresh player, is reported, and is kept aside.
    SaveManager::Save("G.Avatar.0", "{\"cash\":");
    GameObject::DestroyImmediate(player->gameObject());
    player = PlayerSpawn::Build(joystick, &world, nullptr);
    player->Init();
    EXPECT_EQ(player->cash(), 0);
    EXPECT_TRUE(engine::Log::Contains("G.Avatar.0", engine::LogLevel::error));
    EXPECT_EQ(SaveManager::Load("G.Avatar.0.corrupt"), "{\"cash\":");
}

TEST_F(PlayerManagerTest, WalksByTheStickAndTurnsTheWayItWalks) {
    player->Init();
    const glm::vec3 start = At();
    Hold({Key::D});
    player->DoUpdate(1.0f / 60.0f);  // the key pressed this frame moves the player this frame
    EXPECT_GT(At().x, start.x);
    Step(29);
    EXPECT_EQ(player->actionState, AvatarActionState::move);
    EXPECT_EQ(player->currentAction(), "walk");
    EXPECT_NEAR(At().x - start.x, 4.0f * 0.5f, 1e-3f);  // speed 4 for half a second (30 steps)
    EXPECT_NEAR(At().z, start.z, 1e-5f);
    EXPECT_GT(player->transform()->forward().x, 0.99f);
    EXPECT_TRUE(camera->moveTweener().IsActive());  // following while walking

    Hold({});
    Step(1);
    EXPECT_EQ(player->actionState, AvatarActionState::idle);
    EXPECT_EQ(player->currentAction(), "idle");
    Step(5);
    EXPECT_EQ(player->figure->animator->currentStateName(), "idle");
}

TEST_F(PlayerManagerTest, SlidesAlongAWallInsteadOfStopping) {
    player->Init();
    player->m_SpawnPointID = "nowhere";
    player->Init();  // at the origin
    // A wall along z whose face is at x = 2.
    const engine::BodyId wall = world.AddBody(engine::BodyKind::solid, {2.5f, 0.0f}, 0.0f, 0);
    ASSERT_TRUE(world.AddBox(wall, {0.0f, 0.0f}, {0.5f, 20.0f}));

    Hold({Key::D, Key::W});  // north-east, into the wall
    Step(120);
    EXPECT_NEAR(At().x, 2.0f - PlayerSpawn::kRadius, 0.02f);
    EXPECT_GT(At().z, 4.0f);  // kept going along the wall
    EXPECT_GT(player->transform()->forward().z, 0.9f);  // and faces the way it slides
}

TEST_F(PlayerManagerTest, TouchedStickAtRestStandsInTheWalkWithoutCamera) {
    player->Init();
    const glm::vec3 start = At();
    // A finger down and held still at the centre: touched, both axes exactly 0.
    auto& s = Input::Mutable();
    s.mouse = {300, 300};
    s.held[0] = true;
    s.down[0] = true;
    Step(10);
    EXPECT_TRUE(player->touchJoystick());
    EXPECT_EQ(player->currentAction(), "walk");
    EXPECT_EQ(At(), start);
    EXPECT_FALSE(camera->moveTweener().IsActive());
}

TEST_F(PlayerManagerTest, ReportsDuringThePauseAreLost) {
    player->Init();
    player->set_pause(true);
    Hold({Key::D});
    Step(10);
    EXPECT_FALSE(player->touchJoystick());
    EXPECT_EQ(player->actionState, AvatarActionState::idle);
    EXPECT_EQ(At(), glm::vec3(-3.0f, 0.0f, 4.0f));

    // The key is still held when the pause ends, but the stick reported its touch already.
    player->set_pause(false);
    Step(10);
    EXPECT_FALSE(player->touchJoystick());
    EXPECT_EQ(At(), glm::vec3(-3.0f, 0.0f, 4.0f));
    Hold({});
    Step(1);
    Hold({Key::D});
    Step(2);
    EXPECT_TRUE(player->touchJoystick());
    EXPECT_GT(At().x, -3.0f);

    // Paused while walking: it stops, in whatever state it was.
    player->set_pause(true);
    const glm::vec3 held = At();
    Step(5);
    EXPECT_EQ(At(), held);
    EXPECT_EQ(player->actionState, AvatarActionState::move);
}

TEST_F(PlayerManagerTest, CarryingChangesTheAnimationNames) {
    const engine::Prefab* bucket = engine::Prefabs::Register(
        "Bucket", [](engine::Transform* parent) { return GameObject::Create("Bucket", parent); });
    engine::PoolTemplateSettings t;
    t.prefab = bucket;
    t.preloadAmount = 0;
    engine::ObjectPools::Create("Game")->AddTemplate(t);
    player->Init();

    player->Reload();
    ASSERT_EQ(player->bucketNum(), 2);
    EXPECT_EQ(player->carryBuketLogic().buckets()[0]->transform()->parent(), player->m_BucketLayer);

    struct Case { AvatarActionState state; void (PlayerManager::*op)(); const char* carrying; const char* empty; };
    const Case cases[] = {
        {AvatarActionState::move, &PlayerManager::FigureMove, "carry", "walk"},
        {AvatarActionState::idle, &PlayerManager::FigureIdle, "carryIdle", "idle"},
        {AvatarActionState::action, &PlayerManager::FigureWork, "carryIdle", "work"},
    };
    for (const Case& c : cases) {
        player->actionState = c.state;
        player->Reload();
        (player->*c.op)();
        EXPECT_EQ(player->currentAction(), c.carrying);
        player->Unload(player->bucketNum());
        (player->*c.op)();
        EXPECT_EQ(player->currentAction(), c.empty);
    }
    // Work asked for while walking keeps the walk.
    player->actionState = AvatarActionState::move;
    player->FigureMove();
    player->FigureWork();
    EXPECT_EQ(player->currentAction(), "walk");

    player->Reload();
    player->FigureIdle();
    Step(2);
    EXPECT_EQ(player->figure->animator->currentStateName(), "carryIdle");
}

// The automatic player's way in: it drives the move intent, and the player walks by it as by the
// stick; while it drives, the stick is left out, and letting go gives the player back to it.
TEST_F(PlayerManagerTest, ADrivenMoveIntentWalksThePlayerAndLeavesTheStickOut) {
    player->Init();
    MoveIntent& intent = player->moveIntent();
    EXPECT_EQ(intent.stick(), joystick);
    const glm::vec3 start = At();

    intent.Drive({1.0f, 0.0f});
    EXPECT_TRUE(player->touchJoystick());
    EXPECT_EQ(player->actionState, AvatarActionState::move);
    Step(30);
    EXPECT_GT(At().x, start.x + 0.5f) << "walks east";
    EXPECT_NEAR(At().z, start.z, 1e-4f);

    // A key pressed meanwhile does not steer: the stick is out while the intent is driven.
    Hold({Key::W});
    const glm::vec3 before = At();
    Step(10);
    EXPECT_NEAR(At().z, before.z, 1e-4f);
    EXPECT_GT(At().x, before.x);

    // Given back while the key is held, the stick steers at once.
    intent.StopDriving();
    EXPECT_FALSE(intent.driven());
    EXPECT_TRUE(player->touchJoystick());
    const glm::vec3 handed = At();
    Step(10);
    EXPECT_GT(At().z, handed.z + 0.1f) << "the key walks north";
    Hold({});
    Step(2);
    EXPECT_FALSE(player->touchJoystick());
    EXPECT_EQ(player->actionState, AvatarActionState::idle);

    // Out-of-range axes are held to the stick's range; standing still while driven is steering.
    intent.Drive({5.0f, -3.0f});
    EXPECT_EQ(intent.axes(), glm::vec2(1.0f, -1.0f));
    intent.Drive({0.0f, 0.0f});
    const glm::vec3 still = At();
    Step(5);
    EXPECT_TRUE(player->touchJoystick());
    EXPECT_EQ(At(), still);
    intent.StopDriving();
    EXPECT_FALSE(player->touchJoystick());
}

// The intent reports the start and end of steering once per change, whoever steers.
TEST_F(PlayerManagerTest, TheMoveIntentReportsEachChangeOnce) {
    MoveIntent intent;
    std::vector<bool> reports;
    intent.onSteering = [&](bool on) { reports.push_back(on); };
    intent.Attach(joystick);
    Hold({Key::D});
    for (int i = 0; i < 3; ++i) intent.Refresh();
    EXPECT_EQ(intent.axes(), glm::vec2(1.0f, 0.0f));
    intent.Drive({0.0f, 1.0f});
    intent.Drive({0.0f, -1.0f});
    Hold({});
    intent.Refresh();  // the stick lets go, but the driven intent steers on
    intent.StopDriving();
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));
    EXPECT_EQ(intent.axes(), glm::vec2(0.0f));
    intent.Detach();
    EXPECT_FALSE(joystick->onTouch) << "a detached stick reports to nobody";
}

}  // namespace
