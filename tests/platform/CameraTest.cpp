// A camera keeps its view and projection between calls. After every kind of change that feeds
// them, its answers must be exactly (bit for bit) those of a camera that never answered before:
// world-space bars, the goal arrow and the pointer's rays all go through these matrices.
#include <cstring>
#include <functional>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "EngineFixture.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Screen.h"

using namespace engine;

namespace {

template <typename T> bool SameBits(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

// Everything a caller can read through the camera, for one fixed set of points.
struct Answers {
    glm::mat4 view, projection;
    glm::vec3 screen, viewport, world;
    glm::vec3 rayOrigin, rayDirection;
};

Answers Ask(const Camera* cam) {
    Answers a;
    a.view = cam->viewMatrix();
    a.projection = cam->projectionMatrix();
    a.screen = cam->WorldToScreenPoint({1.5f, 0.25f, 7.0f});
    a.viewport = cam->WorldToViewportPoint({-2.0f, 1.0f, 12.0f});
    a.world = cam->ScreenToWorldPoint({300.0f, 200.0f, 9.0f});
    cam->ScreenPointToRay({900.0f, 500.0f}, a.rayOrigin, a.rayDirection);
    return a;
}

bool SameAnswers(const Answers& a, const Answers& b) {
    return SameBits(a.view, b.view) && SameBits(a.projection, b.projection) && SameBits(a.screen, b.screen) &&
           SameBits(a.viewport, b.viewport) && SameBits(a.world, b.world) && SameBits(a.rayOrigin, b.rayOrigin) &&
           SameBits(a.rayDirection, b.rayDirection);
}

// A camera that has never been asked, on the same object as `cam` (so the very same pose) with
// the same lens.
Camera* FreshTwin(Camera* cam) {
    auto* twin = cam->gameObject()->AddComponent<Camera>();
    twin->fieldOfView = cam->fieldOfView;
    twin->nearClipPlane = cam->nearClipPlane;
    twin->farClipPlane = cam->farClipPlane;
    twin->orthographic = cam->orthographic;
    twin->orthographicSize = cam->orthographicSize;
    twin->rect = cam->rect;
    return twin;
}

class CameraMatrices : public testing_support::EngineTest {
public:  // the table's changes reach the rig and the camera
    GameObject* rig = nullptr;  // the camera hangs under a rig, as when it follows the player
    Camera* cam = nullptr;

protected:
    void SetUp() override {
        EngineTest::SetUp();
        rig = GameObject::Create("rig");
        rig->transform()->set_position({1.0f, 0.0f, -3.0f});
        GameObject* go = GameObject::Create("Main Camera");
        go->transform()->SetParent(rig->transform());
        go->transform()->set_localPosition({0.0f, 12.0f, -8.0f});
        go->transform()->set_localRotation(glm::quat(glm::vec3(glm::radians(50.0f), 0.0f, 0.0f)));
        cam = go->AddComponent<Camera>();
    }
};

TEST_F(CameraMatrices, EveryChangeIsSeenAndAnswersMatchAFreshCamera) {
    struct Case {
        std::string name;
        std::function<void(CameraMatrices&)> change;
    };
    const Case cases[] = {
        {"camera moved", [](CameraMatrices& f) { f.cam->transform()->set_localPosition({0.5f, 11.0f, -8.0f}); }},
        {"camera turned",
         [](CameraMatrices& f) {
             f.cam->transform()->set_localRotation(glm::quat(glm::vec3(glm::radians(45.0f), 0.2f, 0.0f)));
         }},
        {"rig moved", [](CameraMatrices& f) { f.rig->transform()->set_position({4.0f, 0.0f, 2.0f}); }},
        {"rig turned",
         [](CameraMatrices& f) { f.rig->transform()->set_rotation(glm::quat(glm::vec3(0.0f, 0.7f, 0.0f))); }},
        {"camera taken off the rig", [](CameraMatrices& f) { f.cam->transform()->SetParent(nullptr, false); }},
        {"field of view", [](CameraMatrices& f) { f.cam->fieldOfView = 55.0f; }},
        {"near plane", [](CameraMatrices& f) { f.cam->nearClipPlane = 1.0f; }},
        {"far plane", [](CameraMatrices& f) { f.cam->farClipPlane = 80.0f; }},
        {"orthographic", [](CameraMatrices& f) { f.cam->orthographic = true; }},
        {"orthographic size",
         [](CameraMatrices& f) {
             f.cam->orthographic = true;
             Ask(f.cam);
             f.cam->orthographicSize = 9.0f;
         }},
        {"viewport rect", [](CameraMatrices& f) { f.cam->rect = {0.0f, 0.0f, 0.5f, 1.0f}; }},
        {"screen resized", [](CameraMatrices&) { Screen::SetSize(1920, 1080); }},
        {"screen turned to portrait", [](CameraMatrices&) { Screen::SetSize(720, 1280); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const Answers before = Ask(cam);
        ASSERT_TRUE(SameAnswers(before, Ask(cam))) << "asking twice must give the same answers";
        c.change(*this);
        const Answers after = Ask(cam);
        EXPECT_FALSE(SameAnswers(before, after)) << "the change was not seen";
        EXPECT_TRUE(SameAnswers(after, Ask(FreshTwin(cam)))) << "kept matrices differ from fresh ones";
    }
}

// Changes that feed neither matrix leave the answers as they were, bit for bit.
TEST_F(CameraMatrices, UnrelatedChangesLeaveTheAnswers) {
    GameObject* other = GameObject::Create("other");
    const Answers before = Ask(cam);
    other->transform()->set_position({5.0f, 5.0f, 5.0f});
    cam->depth = 3.0f;
    cam->backgroundColor = {0, 0, 0, 1};
    cam->transform()->set_localScale({2.0f, 2.0f, 2.0f});  // the view is made from pose alone
    EXPECT_TRUE(SameAnswers(before, Ask(cam)));
    EXPECT_TRUE(SameAnswers(before, Ask(FreshTwin(cam))));
}

// A change and its undoing within one frame: the camera answers for where it is now.
TEST_F(CameraMatrices, ChangeAndReturnAnswersForTheFinalState) {
    const Answers before = Ask(cam);
    cam->fieldOfView = 70.0f;
    cam->transform()->set_localPosition({3.0f, 3.0f, 3.0f});
    Ask(cam);
    cam->fieldOfView = 40.0f;
    cam->transform()->set_localPosition({0.0f, 12.0f, -8.0f});
    EXPECT_TRUE(SameAnswers(before, Ask(cam)));
}

}  // namespace
