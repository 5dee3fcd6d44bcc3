// The player walking the built hospital in a real window, steered as a user would: the keys, and a
// mouse drag on the floating stick. Events go through SDL's own queue, so what is checked here is
// the whole way from a key or a drag to a step, a turn and the camera trailing after.
//
// Frames take the wall clock's time and software GL is slow, so every walk is bounded by a frame
// count and a span of game time, and the checks are about directions and places, not speeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "WindowFixture.h"
#include "avatars/AvatarManager.h"
#include "avatars/PlayerManager.h"
#include "avatars/PlayerSpawn.h"
#include "data/GameSettings.h"
#include "framework/GameManager.h"
#include "game/GameScenes.h"
#include "framework/MessageSystem.h"
#include "hospital/HospitalLayout.h"
#include "game/HospitalScene.h"
#include "hospital_ui/CameraManager.h"
#include "hospital_ui/UI_Sound.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Joystick.h"
#include "platform/PlayerPrefs.h"
#include "platform/Prefab.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/RectTransform.h"

using namespace engine;

namespace {

glm::vec2 Flat(const glm::vec3& v) { return {v.x, v.z}; }

class PlayerWalkWindowTest : public testing_support::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        MessageSystem::Clear();
        AvatarManager::ResetForTests();
        GameManager::ResetForTests();
        PlayerPrefs::DeleteAll();
        std::string error;
        ASSERT_TRUE(wardwalk::LoadGameAssets(&error)) << error;
        SceneManager::RegisterScene(wardwalk::kGameScene, BuildHospitalScene);
        SceneManager::LoadScene(wardwalk::kGameScene);
        for (int i = 0; i < 200 && !(PlayerManager::GetInstance() && CameraManager::GetInstance()); ++i) Frame();
        player = PlayerManager::GetInstance();
        camera = CameraManager::GetInstance();
        ASSERT_TRUE(player && camera);
        stick = GameObject::FindObjectOfType<Joystick>();
        ASSERT_TRUE(stick);
        for (int i = 0; i < 3; ++i) Frame();
    }
    void TearDown() override {
        if (backend) backend->Shutdown();
        backend.reset();
        AvatarManager::ResetForTests();
        MessageSystem::Clear();
        GameManager::ResetForTests();
        PlayerPrefs::DeleteAll();
        WindowTest::TearDown();
        Prefabs::Clear();
    }

    glm::vec3 At() const { return player->transform()->position(); }

    // Runs frames for `seconds` of game time, or `maxFrames`, whichever comes first.
    void RunFor(float seconds, int maxFrames = 600) {
        const float until = Time::time() + seconds;
        for (int i = 0; i < maxFrames && Time::time() < until; ++i) {
            Frame();
            if (HasFatalFailure()) return;
        }
    }
    // Runs until the player has gone `metres` from `from` (bounded); the distance reached.
    float WalkUntil(const glm::vec3& from, float metres, int maxFrames = 400) {
        for (int i = 0; i < maxFrames && glm::distance(Flat(At()), Flat(from)) < metres; ++i) {
            Frame();
            if (HasFatalFailure()) break;
        }
        return glm::distance(Flat(At()), Flat(from));
    }
    // Where the camera's follow puts it for the player standing where it is.
    glm::vec3 FollowSpot() const { return At() + GameSettings::GetInstance().playerCameraDistance; }
    // Lets the camera's glide end (it settles shortly after the player stops).
    void SettleCamera() {
        for (int i = 0; i < 120 && camera->moveTweener().IsActive(); ++i) Frame();
        Frame();
    }

    // A window point over the floor well away from the HUD's corners.
    glm::ivec2 FloorPoint() const {
        return WindowPoint({backend->drawableWidth() * 0.5f, backend->drawableHeight() * 0.4f});
    }

    // Whether a floor point lies on some floor and inside the outer walls.
    static bool OnTheFloor(const glm::vec3& p) {
        for (const HospitalLayout::Floor& f : HospitalLayout::GetInstance()->floors())
            if (p.x >= f.min.x && p.x <= f.max.x && p.z >= f.min.y && p.z <= f.max.y) return true;
        return false;
    }
    // The deepest a circle of the player's size at `p` reaches into a wall or an obstacle (0: none).
    static float DeepestOverlap(const glm::vec3& p) {
        float deepest = 0.0f;
        for (const HospitalLayout::SolidBox& b : HospitalLayout::GetInstance()->solidBoxes()) {
            // Into the box's own frame: turn about Y by -yaw (a scene yaw turns +Z towards +X).
            const float a = glm::radians(b.yawDegrees);
            const glm::vec2 d(p.x - b.centre.x, p.z - b.centre.z);
            const glm::vec2 local(d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a));
            const glm::vec2 half(b.halfExtents.x, b.halfExtents.z);
            const glm::vec2 nearest = glm::clamp(local, -half, half);
            deepest = std::max(deepest, PlayerSpawn::kRadius - glm::distance(local, nearest));
        }
        return deepest;
    }

    // Holds `key` while the player walks at least `metres`, then lets go.
    void WalkByKey(Key key, float metres) {
        const glm::vec3 from = At();
        backend->PushKey(key, true);
        const float went = WalkUntil(from, metres);
        backend->PushKey(key, false);
        EXPECT_GE(went, metres) << "the key walks the player";
    }

    PlayerManager* player = nullptr;
    CameraManager* camera = nullptr;
    Joystick* stick = nullptr;
};

// W walks north and D east; the player turns to face its way, the camera comes along, and letting
// go of the key stops it where it is.
TEST_F(PlayerWalkWindowTest, KeysWalkTheWayTheyPointAndTheCameraFollows) {
    struct Case {
        Key key;
        glm::vec2 way;  // (x, z)
    };
    const Case cases[] = {{Key::W, {0, 1}}, {Key::D, {1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        const glm::vec3 from = At();
        const glm::vec3 cameraFrom = camera->transform()->position();
        backend->PushKey(c.key, true);
        const float went = WalkUntil(from, 2.0f);
        ASSERT_GE(went, 2.0f) << "the key does not walk the player";
        EXPECT_TRUE(stick->touched());
        EXPECT_EQ(player->actionState, AvatarActionState::move);
        RunFor(0.5f, 60);  // time to finish turning
        const glm::vec2 moved = Flat(At()) - Flat(from);
        EXPECT_GT(glm::dot(glm::normalize(moved), c.way), 0.98f) << moved.x << ", " << moved.y;
        EXPECT_GT(glm::dot(Flat(player->transform()->forward()), c.way), 0.95f) << "faces its way";
        EXPECT_NEAR(At().y, 0.0f, 1e-3f);

        backend->PushKey(c.key, false);
        Frame();
        Frame();
        EXPECT_FALSE(stick->touched());
        EXPECT_EQ(player->actionState, AvatarActionState::idle);
        const glm::vec3 stopped = At();
        RunFor(0.5f, 30);
        EXPECT_LT(glm::distance(At(), stopped), 1e-3f) << "released, the player stands";

        SettleCamera();
        EXPECT_LT(glm::distance(camera->transform()->position(), FollowSpot()), 0.05f) << "the camera trails the player";
        EXPECT_GT(glm::dot(Flat(camera->transform()->position() - cameraFrom), c.way), 1.5f);
    }
}

// A press on the floor starts the floating stick there; dragging right walks the player east and
// turns it that way; lifting the button hides the stick and stops the player.
TEST_F(PlayerWalkWindowTest, DraggingTheFloatingStickWalksThePlayer) {
    WalkByKey(Key::W, 1.0f);  // face north first, so that the turn east shows
    RunFor(0.3f, 30);
    const glm::vec3 from = At();
    const glm::vec3 cameraFrom = camera->transform()->position();

    const glm::ivec2 press = FloorPoint();
    backend->PushMouseMotion(press.x, press.y);
    backend->PushMouseButton(press.x, press.y, 0, true);
    Frame();
    ASSERT_TRUE(stick->visible()) << "a press on the floor starts the stick";
    EXPECT_NEAR(stick->centre().x, Input::mousePosition().x, 0.5f);
    EXPECT_NEAR(stick->centre().y, Input::mousePosition().y, 0.5f);
    EXPECT_EQ(stick->axes(), glm::vec2(0.0f)) << "no drag yet";

    // Half way and then past the rim: the knob stops at the rim and the stick reads full right.
    const glm::ivec2 far = WindowPoint(stick->centre() + glm::vec2(stick->radius * 1.5f, 0.0f));
    backend->PushMouseMotion((press.x + far.x) / 2, press.y);
    Frame();
    EXPECT_GT(stick->Horizontal(), 0.3f);
    EXPECT_LT(stick->Horizontal(), 0.9f);
    backend->PushMouseMotion(far.x, press.y);
    Frame();
    EXPECT_NEAR(stick->Horizontal(), 1.0f, 0.02f);
    EXPECT_NEAR(stick->Vertical(), 0.0f, 0.02f);
    EXPECT_NEAR(glm::distance(stick->knob(), stick->centre()), stick->radius, 0.5f);

    const float went = WalkUntil(from, 2.0f);
    ASSERT_GE(went, 2.0f) << "the drag does not walk the player";
    RunFor(0.5f, 60);
    const glm::vec2 moved = Flat(At()) - Flat(from);
    EXPECT_GT(glm::dot(glm::normalize(moved), glm::vec2(1, 0)), 0.98f) << moved.x << ", " << moved.y;
    EXPECT_GT(glm::dot(Flat(player->transform()->forward()), glm::vec2(1, 0)), 0.95f) << "turned east";

    backend->PushMouseButton(far.x, press.y, 0, false);
    Frame();
    Frame();
    EXPECT_FALSE(stick->visible());
    EXPECT_FALSE(stick->touched());
    EXPECT_EQ(stick->axes(), glm::vec2(0.0f));
    EXPECT_EQ(player->actionState, AvatarActionState::idle);
    const glm::vec3 stopped = At();
    RunFor(0.5f, 30);
    EXPECT_LT(glm::distance(At(), stopped), 1e-3f);

    SettleCamera();
    EXPECT_LT(glm::distance(camera->transform()->position(), FollowSpot()), 0.05f);
    EXPECT_GT(camera->transform()->position().x - cameraFrom.x, 1.5f);
}

// A press on the sound button belongs to the button: the stick stays down, the player stands, and
// the click still toggles the sound.
TEST_F(PlayerWalkWindowTest, APressOnTheSoundButtonDoesNotStartTheStick) {
    auto* sound = GameObject::FindObjectOfType<UI_Sound>();
    ASSERT_TRUE(sound);
    auto* rect = sound->GetComponent<RectTransform>();
    ASSERT_TRUE(rect);
    const Rect box = rect->GetScreenRect(nullptr);
    ASSERT_GT(box.width, 2.0f);
    const glm::ivec2 on = WindowPoint({box.x + box.width / 2, box.y + box.height / 2});
    const bool muted = GameManager::mute();
    const glm::vec3 from = At();

    backend->PushMouseMotion(on.x, on.y);
    backend->PushMouseButton(on.x, on.y, 0, true);
    Frame();
    EXPECT_FALSE(stick->visible());
    EXPECT_FALSE(stick->touched());
    // Dragging off the button while held does not start it either.
    const glm::ivec2 off = FloorPoint();
    backend->PushMouseMotion(off.x, off.y);
    RunFor(0.3f, 20);
    EXPECT_FALSE(stick->touched());
    backend->PushMouseButton(off.x, off.y, 0, false);
    Frame();
    EXPECT_LT(glm::distance(At(), from), 1e-3f);

    backend->PushMouseButton(on.x, on.y, 0, true);
    backend->PushMouseButton(on.x, on.y, 0, false);
    Frame();
    Frame();
    EXPECT_NE(GameManager::mute(), muted) << "the click reached the button";
    EXPECT_FALSE(stick->touched());
    EXPECT_LT(glm::distance(At(), from), 1e-3f);
}

// Held into a wall for many seconds, the player stops at it: still on the floor, inside the
// hospital, not into any wall or obstacle, and standing still although the key is held.
TEST_F(PlayerWalkWindowTest, WallsStopThePlayerAndKeepItInside) {
    for (Key key : {Key::D, Key::W}) {
        SCOPED_TRACE(static_cast<int>(key));
        const glm::vec3 from = At();
        backend->PushKey(key, true);
        // Until the player has stood for a second of game time with the key held (bounded).
        glm::vec3 last = At();
        const float start = Time::time();
        float lastMoved = start;
        for (int i = 0; i < 20000 && Time::time() - lastMoved < 1.0f && Time::time() - start < 20.0f; ++i) {
            Frame();
            if (HasFatalFailure()) return;
            if (glm::distance(At(), last) > 1e-3f) {
                last = At();
                lastMoved = Time::time();
            }
        }
        const glm::vec3 blocked = At();
        RunFor(0.5f, 60);
        const glm::vec3 p = At();
        EXPECT_TRUE(stick->touched()) << "still steered: the wall stopped it, not the input";
        backend->PushKey(key, false);
        Frame();

        EXPECT_GT(glm::distance(Flat(p), Flat(from)), 1.0f) << "it walked before it met the wall";
        EXPECT_LT(glm::distance(Flat(p), Flat(blocked)), 0.05f) << "held against the wall it stays";
        EXPECT_NEAR(p.y, 0.0f, 1e-3f);
        EXPECT_TRUE(OnTheFloor(p)) << p.x << ", " << p.z;
        EXPECT_LT(DeepestOverlap(p), 0.05f) << p.x << ", " << p.z;
        SettleCamera();
        EXPECT_LT(glm::distance(camera->transform()->position(), FollowSpot()), 0.05f);
    }
}

}  // namespace
