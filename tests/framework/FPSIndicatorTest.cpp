// The frame-time display: its label, where it sits, and F3.
#include <memory>
#include <string>

#include "EngineFixture.h"
#include "framework/FPSIndicator.h"
#include "framework/GameManager.h"
#include "platform/AudioManager.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/PlayerPrefs.h"
#include "platform/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace engine;

namespace {

// The manager, preferences, input, screen size and audio backend are static state that outlives a
// test, so the fixture puts them back both before and after each one. Without that, a display
// switched on or a screen resized in one test would carry into the next.
class FPSIndicatorTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        Screen::SetSize(1280, 720);
        GameManager::ResetForTests();
        PlayerPrefs::DeleteAll();
        AudioController::SetBackend(std::make_unique<SilentAudioBackend>());
        // Created last, so the manager comes up with preferences already cleared and the silent
        // backend already installed.
        GameManager::Instance();
    }
    void TearDown() override {
        EngineTest::TearDown();
        GameManager::ResetForTests();
        AudioController::SetBackend(nullptr);
        PlayerPrefs::DeleteAll();
        Input::Reset();
        Screen::SetSize(1280, 720);
    }
    static FPSIndicator* Indicator() {
        Transform* t = GameManager::Instance()->transform()->Find("FPSIndicator");
        // A destroyed object can still be found until its frame ends, so one marked destroyed
        // counts as absent here.
        return t && !t->gameObject()->destroyed() ? t->gameObject()->GetComponent<FPSIndicator>() : nullptr;
    }
    static void PressF3() {
        // The key-down flag is set by hand and seen for one frame. BeginFrame then drops it,
        // because a flag still set in the second frame would toggle the display straight back.
        Input::Mutable().keysDown[static_cast<size_t>(Key::F3)] = true;
        Frames(1);
        Input::BeginFrame();
        Frames(1);  // a destroyed display goes at the end of the frame
    }
};

TEST_F(FPSIndicatorTest, F3TogglesTheDisplay) {
    GameManager::set_showFPS(false);
    Frames(1);
    PressF3();
    EXPECT_TRUE(GameManager::showFPS());
    ASSERT_TRUE(Indicator());
    PressF3();
    EXPECT_FALSE(GameManager::showFPS());
    EXPECT_FALSE(Indicator());
    Frames(3);  // no key, no change
    EXPECT_FALSE(GameManager::showFPS());
}

TEST_F(FPSIndicatorTest, RedLabelWithTheSmoothedTimeInTheBottomRightCorner) {
    const struct {
        int w, h;
    } screens[] = {{1280, 720}, {1920, 1080}};
    GameManager::set_showFPS(true);
    for (const auto& s : screens) {
        SCOPED_TRACE(s.w);
        Screen::SetSize(s.w, s.h);
        // 120 frames of 0.02 s give the smoothed value 2.4 s of game time to settle within 1e-4 of
        // the true frame time.
        Frames(120, 1.0f / 50.0f);
        FPSIndicator* fps = Indicator();
        ASSERT_TRUE(fps);
        EXPECT_NEAR(fps->deltaTime, 0.02f, 1e-4f);
        Text* label = fps->label();
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), FPSIndicator::Text(fps->deltaTime));
        EXPECT_EQ(label->text(), "20.0 ms (50 FPS)");
        EXPECT_EQ(label->color(), glm::vec4(1, 0, 0, 1));
        // Integer division drops the fraction: 720 gives 1440 / 100 = 14, and 1080 gives 2160 /
        // 100 = 21.
        const int h = s.h * 2 / 100;
        EXPECT_EQ(label->fontSize(), h);
        EXPECT_EQ(label->alignment(), TextAnchor::upperRight);
        Canvas::ForceUpdateCanvases();
        const Rect r = RectTransform::Of(label->gameObject())->GetScreenRect(nullptr);
        // The label is as wide as the screen but shifted 10 pixels left, so at 1280 it spans -10
        // to 1270. With right-aligned text, that leaves a 10 pixel margin.
        EXPECT_NEAR(r.x, -10, 0.01f);
        EXPECT_NEAR(r.x + r.width, s.w - 10, 0.01f);
        EXPECT_NEAR(r.y, 20, 0.01f);
        EXPECT_NEAR(r.height, h, 0.01f);
    }
}

TEST_F(FPSIndicatorTest, FrameTimeText) {
    const struct {
        float dt;
        const char* text;
    } cases[] = {{1.0f / 60.0f, "16.7 ms (60 FPS)"}, {0.02f, "20.0 ms (50 FPS)"}, {0.25f, "250.0 ms (4 FPS)"}};
    for (const auto& c : cases) EXPECT_EQ(FPSIndicator::Text(c.dt), c.text);
}

}  // namespace
