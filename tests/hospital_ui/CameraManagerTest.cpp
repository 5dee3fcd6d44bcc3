/*
 * Checks how the hospital camera moves between following a target and holding a view given to it.
 * Follow aims at the target's position plus an offset and either jumps there or glides, while
 * MoveTo glides to a fixed place and angle. Both work through one move tween and one angle tween,
 * and the tests read these handles to tell a retargeted glide from a new or a dropped one. The
 * canFollow flag decides whether Follow has any effect, which lets a room keep its view.
 */
#include <glm/glm.hpp>

#include "EngineFixture.h"
#include "hospital_ui/CameraManager.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/Tween.h"

using namespace engine;

namespace {

// Added to the target's position to get the camera's goal: a target at (3, 0, 4) puts the camera
// at (3, 10, -6).
const glm::vec3 kDistance{0, 10, -10};
const glm::vec3 kAngle{45, 0, 0};
// One frame's time, used to turn a glide's length into a number of frames.
constexpr float kDt = 1.0f / 60.0f;

class CameraManagerTest : public testing_support::EngineTest {
protected:
    // The camera and its manager sit on the same object, so the manager's transform is the
    // camera's own. The target stands off the origin, so a goal that left out its position would
    // be noticed.
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* go = GameObject::Create("Main Camera");
        cam = go->AddComponent<Camera>();
        manager = go->AddComponent<CameraManager>();
        target = GameObject::Create("Player")->transform();
        target->set_position({3, 0, 4});
    }
    glm::vec3 CameraPos() const { return manager->transform()->position(); }
    static void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
        EXPECT_NEAR(glm::distance(a, b), 0.0f, eps) << a.x << "," << a.y << "," << a.z << " vs " << b.x << "," << b.y
                                                    << "," << b.z;
    }
    Camera* cam = nullptr;
    CameraManager* manager = nullptr;
    Transform* target = nullptr;
};

TEST_F(CameraManagerTest, PublishesItselfAndSwitchesItsCamera) {
    EXPECT_EQ(CameraManager::GetInstance(), manager);
    EXPECT_TRUE(manager->canFollow);
    manager->set_activeCamera(false);
    EXPECT_FALSE(cam->enabled());
    manager->set_activeCamera(true);
    EXPECT_TRUE(cam->enabled());
    // Both `manager` and `cam` are gone after this line and must not be used again.
    GameObject::DestroyImmediate(manager->gameObject());
    EXPECT_EQ(CameraManager::GetInstance(), nullptr);
}

TEST_F(CameraManagerTest, FollowWithoutAnimationJumpsAndDropsRunningGlides) {
    // Three ways to ask for a jump: no animation despite a positive time, and animation with a
    // time of zero or below.
    const struct {
        bool animate;
        float time;
    } cases[] = {{false, 0.5f}, {true, 0.0f}, {true, -1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        // The angle differs from kAngle and the glide lasts 1 s, so it is still under way when the
        // jump comes.
        manager->Follow(target, kDistance, {10, 20, 0}, 1.0f, true);  // a glide under way
        ASSERT_TRUE(manager->moveTweener().IsActive());
        // A copy of the handle, so the old glide can still be asked about after the manager has
        // let go of it.
        const Tween running = manager->moveTweener();
        manager->Follow(target, kDistance, kAngle, c.time, c.animate);
        EXPECT_FALSE(running.IsActive());
        EXPECT_FALSE(manager->moveTweener().IsActive());
        EXPECT_FALSE(manager->angleTweener().IsActive());
        ExpectNear(CameraPos(), target->position() + kDistance);
        ExpectNear(manager->transform()->localEulerAngles(), kAngle, 1e-3f);
        // A glide left running would pull the camera off its place within these frames.
        Frames(5);  // nothing left to move it
        ExpectNear(CameraPos(), target->position() + kDistance);
    }
}

TEST_F(CameraManagerTest, AnimatedFollowGlidesOverItsTime) {
    manager->transform()->set_position({0, 0, 0});
    manager->Follow(target, kDistance, kAngle, 0.5f, true);
    EXPECT_EQ(manager->moveTweener().ease(), Ease::outCubic);
    EXPECT_EQ(manager->moveTweener().updateType(), UpdateType::normal);
    // 6 of the glide's 30 frames. The ease is outCubic, so at a fifth of the time about 1 - 0.8^3
    // = 0.49 of the way is done, well clear of both ends. The 30 frames further down carry it past
    // its end.
    Frames(6);
    const glm::vec3 mid = CameraPos();
    EXPECT_GT(glm::distance(mid, glm::vec3(0)), 0.1f);
    EXPECT_GT(glm::distance(mid, target->position() + kDistance), 0.1f);
    Frames(30);
    ExpectNear(CameraPos(), target->position() + kDistance);
    ExpectNear(manager->transform()->localEulerAngles(), kAngle, 1e-2f);
}

TEST_F(CameraManagerTest, RepeatedFollowRetargetsTheSameGlideAndSettlesAfterTheTargetStops) {
    // A jump first, so the glide starts from the goal and the lag measured below comes only from
    // the walking.
    manager->Follow(target, kDistance, kAngle, 0.05f, false);
    const float activeTime = 0.05f;
    manager->Follow(target, kDistance, kAngle, activeTime, true);
    const Tween first = manager->moveTweener();
    // The player walks for a second, asking to be followed every frame.
    for (int i = 0; i < 60; ++i) {
        target->set_position(target->position() + glm::vec3(0.1f, 0, 0));
        manager->Follow(target, kDistance, kAngle, activeTime, true);
        // The handle must stay the same through all 60 calls. A new tween for each call would
        // leave many pulling at the camera at once.
        EXPECT_EQ(manager->moveTweener(), first);  // retargeted, never stacked
        Frames(1);
        // Trailing, but never more than a few steps behind.
        EXPECT_LT(glm::distance(CameraPos(), target->position() + kDistance), 0.35f);
    }
    // The player stops: the camera arrives within activeTime.
    Frames(static_cast<int>(activeTime / kDt) + 2);
    // The glide's 0.05 s is about 3 frames, and the wait above adds two to spare.
    ExpectNear(CameraPos(), target->position() + kDistance);
}

TEST_F(CameraManagerTest, FollowIsIgnoredWhileARoomHoldsTheViewThenStartsAFreshGlide) {
    manager->MoveTo({20, 8, 5}, {60, 90, 0}, 1.0f);
    const Tween roomMove = manager->moveTweener();
    const Tween roomAngle = manager->angleTweener();
    // Set after MoveTo, as a room taking the view does: the flag holds back Follow but leaves the
    // move already under way alone.
    manager->canFollow = false;
    Frames(3);
    const glm::vec3 before = CameraPos();
    // Both kinds are tried, since the jump takes effect without a glide and has to be held back as
    // well.
    manager->Follow(target, kDistance, kAngle, 0.05f, true);
    manager->Follow(target, kDistance, kAngle, 0.05f, false);
    EXPECT_EQ(manager->moveTweener(), roomMove);
    EXPECT_EQ(manager->angleTweener(), roomAngle);
    ExpectNear(CameraPos(), before);
    // With the 3 frames above this makes 63, just more than the move's 1 s.
    Frames(60);
    ExpectNear(CameraPos(), {20, 8, 5});  // the room's view was not disturbed

    manager->canFollow = true;
    manager->Follow(target, kDistance, kAngle, 0.2f, true);
    EXPECT_TRUE(manager->moveTweener().IsActive());
    // The room's move has run out by now, so Follow has to start a new tween instead of
    // retargeting the finished one.
    EXPECT_NE(manager->moveTweener(), roomMove);
    EXPECT_NEAR(manager->moveTweener().duration(), 0.2f, 1e-6f);
    Frames(20);
    ExpectNear(CameraPos(), target->position() + kDistance);
}

TEST_F(CameraManagerTest, MoveToReplacesAGlideUnderWay) {
    manager->Follow(target, kDistance, kAngle, 1.0f, true);
    const Tween follow = manager->moveTweener();
    manager->MoveTo({-5, 6, 7}, {30, 180, 0}, 1.0f);
    EXPECT_FALSE(follow.IsActive());
    EXPECT_EQ(manager->moveTweener().ease(), Ease::outCubic);
    Frames(70);
    ExpectNear(CameraPos(), {-5, 6, 7});
    // Compared as a rotation and not as three angles, because the same rotation can be read back
    // as different Euler angles.
    const glm::quat want = QuatFromEuler({30, 180, 0});
    EXPECT_NEAR(Angle(manager->transform()->localRotation(), want), 0.0f, 0.1f);
    // No time at all: there by the next frame.
    manager->MoveTo({2, 3, 4}, {10, 0, 0}, 0.0f);
    Frames(1);
    ExpectNear(CameraPos(), {2, 3, 4});
}

TEST_F(CameraManagerTest, FollowOfNothingIsHarmless) {
    manager->transform()->set_position({1, 2, 3});
    // With no target the call must neither move the camera nor start a tween.
    manager->Follow(nullptr, kDistance, kAngle, 0.05f, true);
    ExpectNear(CameraPos(), {1, 2, 3});
    EXPECT_FALSE(manager->moveTweener().IsActive());
}

}  // namespace
