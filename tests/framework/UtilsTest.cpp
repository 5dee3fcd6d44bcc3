/*
 * Checks the text made from cash amounts and the shaking of the main camera. The cash tests run
 * tables of values and expected texts through ToEngCashString, for int and for float. The shake
 * tests share a fixture with a Camera and a WrenCameraManager on one game object: they start a
 * shake through the manager, run engine frames and read the outcome from the camera's rect.
 */
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "EngineFixture.h"
#include "framework/ShakeCamera.h"
#include "framework/UtilsExtra.h"
#include "framework/WrenCameraManager.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"

using namespace engine;

namespace {

// The rows cover group edges and signs: -999 must not gain a comma by counting its minus sign, and
// INT_MIN has no positive int counterpart, so simply negating it would overflow.
TEST(UtilsExtraTest, WholeCashIsGroupedInThousands) {
    const struct {
        int value;
        const char* text;
    } cases[] = {
        {0, "0"},          {7, "7"},         {999, "999"},          {1000, "1,000"},
        {1234567, "1,234,567"}, {100000, "100,000"}, {-1234, "-1,234"}, {-999, "-999"},
        {INT_MAX, "2,147,483,647"}, {INT_MIN, "-2,147,483,648"},
    };
    for (const auto& c : cases) EXPECT_EQ(UtilsExtra::ToEngCashString(c.value), c.text) << c.value;
}

// 0.125 and 0.375 are exact in binary and so true ties: 12.5 cents goes to 12 and 37.5 to 38, the
// even neighbour. 0.015f is stored slightly below 0.015 and must still give 0.02. An amount that
// rounds to zero loses its minus sign.
TEST(UtilsExtraTest, CashWithCentsRoundsHalvesToEven) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {12.5f, "12.50"},   {3.14159f, "3.14"}, {0.0f, "0.00"},     {1234.5f, "1234.50"},
        {0.125f, "0.12"},   {0.375f, "0.38"},   {0.015f, "0.02"},   {2.0f, "2.00"},
        {-12.5f, "-12.50"}, {-3.14159f, "-3.14"}, {-0.001f, "0.00"}, {-0.006f, "-0.01"},
        {std::numeric_limits<float>::quiet_NaN(), "0.00"},
        {std::numeric_limits<float>::infinity(), "0.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(UtilsExtra::ToEngCashString(c.value), c.text) << c.value;
    const std::string huge = UtilsExtra::ToEngCashString(3.0e38f);
    EXPECT_EQ(huge.substr(huge.size() - 3), ".00") << "no overflow on the largest amounts";
}

// ---------------------------------------------------------------- camera shake

class CameraShake : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* go = GameObject::Create("Main Camera");
        camera = go->AddComponent<Camera>();
        manager = go->AddComponent<WrenCameraManager>();
    }
    Camera* camera = nullptr;
    WrenCameraManager* manager = nullptr;
};

TEST_F(CameraShake, ManagerSetsUpItsShake) {
    ShakeCamera* shake = manager->shakeCamera();
    ASSERT_NE(shake, nullptr);
    EXPECT_EQ(shake, manager->gameObject()->GetComponent<ShakeCamera>());
    EXPECT_EQ(manager->camera(), camera);
    EXPECT_FALSE(shake->doShake());
    EXPECT_FLOAT_EQ(shake->fps(), 20);
    EXPECT_FLOAT_EQ(shake->frameTime(), 0.03f);
    EXPECT_EQ(manager->screenSize(), glm::vec2(0.0f));
    EXPECT_TRUE(WrenCameraManager::isPlaying());

    GameObject* plain = GameObject::Create("plain");
    plain->AddComponent<Camera>();
    auto* noShake = plain->AddComponent<WrenCameraManager>(false);
    EXPECT_EQ(noShake->shakeCamera(), nullptr);
    noShake->BigShake();  // nothing to shake: nothing happens
    Frames(5);
    EXPECT_EQ(plain->GetComponent<Camera>()->rect, (Rect{0, 0, 1, 1}));
}

TEST_F(CameraShake, KindsOfShake) {
    struct Case {
        void (*call)(WrenCameraManager*);
        float time, delta;
    };
    const Case cases[] = {
        {[](WrenCameraManager* m) { m->BigShake(); }, 0.8f, 0.025f},
        {[](WrenCameraManager* m) { m->SmallShake(); }, 0.2f, 0.004f},
        {[](WrenCameraManager* m) { m->MiddleShake(); }, 0.4f, 0.004f},
    };
    // No frame runs between the cases, so the second and third calls land on a shake still in
    // progress and must replace its time and delta at once.
    for (const Case& c : cases) {
        c.call(manager);
        EXPECT_TRUE(manager->shakeCamera()->doShake());
        EXPECT_FLOAT_EQ(manager->shakeCamera()->shakeTime(), c.time);
        EXPECT_FLOAT_EQ(manager->shakeCamera()->shakeDelta(), c.delta);
    }
    float t = 0, d = 0;
    EXPECT_FALSE(ShakeCamera::ShakeOf(static_cast<ShakeScreenType>(7), t, d));
}

TEST_F(CameraShake, JittersAboutTwentyTimesASecondThenRestores) {
    manager->Shake(0.4f, 0.01f);
    int jitters = 0;
    int frames = 0;
    Rect last = camera->rect;
    while (manager->shakeCamera()->doShake() && frames < 100) {
        Frames(1);
        ++frames;
        // The frame that ends the shake also changes the rect, back to the full view, so a change
        // counts as a jitter only while the shake is on.
        if (!(camera->rect == last) && manager->shakeCamera()->doShake()) {
            ++jitters;
            EXPECT_LE(std::fabs(camera->rect.x), 0.01f);
            EXPECT_LE(std::fabs(camera->rect.y), 0.01f);
            EXPECT_FLOAT_EQ(camera->rect.width, 1);
            EXPECT_FLOAT_EQ(camera->rect.height, 1);
        }
        last = camera->rect;
    }
    EXPECT_NEAR(frames, 24, 1) << "0.4 s at 60 frames a second";
    EXPECT_NEAR(jitters, 8, 1) << "20 a second";
    EXPECT_EQ(camera->rect, (Rect{0, 0, 1, 1}));
    ShakeCamera* shake = manager->shakeCamera();
    // The 0.4 and 0.01 given to Shake do not outlast it: the end of a shake puts the default time
    // and delta back.
    EXPECT_FLOAT_EQ(shake->shakeTime(), 1);
    EXPECT_FLOAT_EQ(shake->shakeDelta(), 0.005f);
    EXPECT_FLOAT_EQ(shake->frameTime(), 0.03f);
}

}  // namespace
