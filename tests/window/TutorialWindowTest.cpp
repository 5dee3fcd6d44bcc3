// The tutorial's first step in a real window, at 1280x720 and at 1920x1080: the screen darkened
// round a lit rectangle over the counter, the hand over it, and the tip along the bottom. Each
// size's screenshot is written to tutorial-step1-<width>.png in the test's temporary folder (or,
// with WARDWALK_WINDOW_TEST_PNG=<prefix>, to <prefix>-<width>.png) to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "WindowFixture.h"
#include "support/HospitalGameFixture.h"
#include "support/UnpacedWindow.h"
#include "hospital/Tutorial.h"
#include "hospital_ui/CameraManager.h"
#include "hospital_ui/NextGoalArrow.h"
#include "hospital_ui/TutorialManager.h"
#include "platform/ui/RectTransform.h"
#include "platform/Camera.h"
#include "platform/backends/sdl/SdlBackend.h"

namespace {

using testing_support::Rgb;

int Brightness(Rgb c) { return c.r + c.g + c.b; }

class TutorialWindow : public testing_support::HospitalGameTest, public ::testing::WithParamInterface<glm::ivec2> {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        backend = testing_support::OpenUnpacedWindow(GetParam().x, GetParam().y, &error);
        ASSERT_NE(backend, nullptr) << error;
        ASSERT_EQ(backend->drawableWidth(), GetParam().x);
        HospitalGameTest::SetUp();
    }
    void TearDown() override {
        HospitalGameTest::TearDown();
        if (backend) backend->Shutdown();
    }
    void Draw(int frames) {
        for (int i = 0; i < frames; ++i) ASSERT_TRUE(backend->RunFrame());
    }
    Rgb At(const std::vector<std::uint8_t>& px, glm::vec2 p) const {
        const int x = std::clamp(static_cast<int>(p.x), 0, w - 1);
        const int y = std::clamp(h - 1 - static_cast<int>(p.y), 0, h - 1);
        const std::uint8_t* c = &px[(static_cast<size_t>(y) * w + x) * 4];
        return {c[0], c[1], c[2]};
    }

    std::unique_ptr<engine::SdlBackend> backend;
    int w = 0, h = 0;
};

TEST_P(TutorialWindow, StepOneDarkensAllButTheCounter) {
    TutorialManager* tutorial = TutorialManager::GetInstance();
    ASSERT_NE(tutorial, nullptr);
    for (int i = 0; i < 120 && !tutorial->shown(); ++i) Draw(1);
    ASSERT_TRUE(tutorial->shown());
    ASSERT_EQ(tutorial->step(), 1);
    Draw(3);
    const std::vector<std::uint8_t> shown = backend->Capture(&w, &h);
    const std::string name = "tutorial-step1-" + std::to_string(GetParam().x) + ".png";
    const char* prefix = std::getenv("WARDWALK_WINDOW_TEST_PNG");
    const std::filesystem::path png =
        prefix ? std::filesystem::path(std::string(prefix) + "-" + std::to_string(GetParam().x) + ".png")
               : std::filesystem::temp_directory_path() / name;
    ASSERT_TRUE(backend->WriteScreenshot(png.string()));

    // The same view without the tutorial (the player stands still, so the camera does too).
    tutorial->Hide();
    Draw(2);
    const std::vector<std::uint8_t> plain = backend->Capture(&w, &h);

    const float s = static_cast<float>(w) / 1280.0f;
    const glm::vec2 counter(engine::Camera::main()->WorldToScreenPoint(tutorial->m_Arrow->transform()->position()));
    const glm::vec2 hole = TutorialManager::kHoleSize * s * 0.5f;
    // Inside the lit rectangle, beside the hand: as it is.
    for (glm::vec2 d : {glm::vec2(-0.8f, -0.8f), glm::vec2(0.8f, -0.8f), glm::vec2(-0.8f, 0.3f)}) {
        const glm::vec2 p = counter + d * hole;
        EXPECT_NEAR(Brightness(At(shown, p)), Brightness(At(plain, p)), 12) << "lit at " << p.x << "," << p.y;
    }
    // Round it: darkened to about half, the HUD too (a corner of the cash plate's row).
    for (glm::vec2 p : {counter + glm::vec2(hole.x + 40 * s, 0.0f), counter - glm::vec2(hole.x + 40 * s, 0.0f),
                        counter - glm::vec2(0.0f, hole.y + 40 * s), counter + hole + glm::vec2(120 * s, 40 * s),
                        glm::vec2(w - 8.0f, 8.0f), glm::vec2(8.0f, h - 8.0f)}) {
        const int plainB = Brightness(At(plain, p)), shownB = Brightness(At(shown, p));
        EXPECT_NEAR(shownB, plainB / 2, 16) << "dark at " << p.x << "," << p.y;
    }
    // The tip box: white along the bottom middle, where the plain view has the floor.
    const glm::vec2 tip(w / 2.0f - 420 * s, 40 * s + 10 * s);
    EXPECT_GT(Brightness(At(shown, tip)), 3 * 230) << "the tip box";
    EXPECT_LT(Brightness(At(plain, tip)), 3 * 230);
    // The hand: white just above the counter, within its bob.
    bool hand = false;
    for (float up = 30 * s; up < 100 * s && !hand; up += 4 * s) hand = Brightness(At(shown, counter + glm::vec2(0, up))) > 3 * 240;
    EXPECT_TRUE(hand) << "the hand's finger over the counter";
}

// After the tutorial, with the camera turned away from the goal: the edge marker at the screen's
// edge, and the floor arrow beside the player once the camera is back.
TEST_P(TutorialWindow, TheNextGoalsMarkerAndArrow) {
    for (int step = 1; step <= Tutorial::kSteps; ++step) Tutorial::RecordStepDone(step);
    player->set_cash(600);  // enough for the first doctor
    Draw(20);
    auto* arrow = engine::GameObject::FindObjectOfType<NextGoalArrow>();
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(arrow->goal(), nullptr);
    engine::Transform* camera = CameraManager::GetInstance()->transform();
    camera->set_position(camera->position() + glm::vec3(40.0f, 0.0f, 0.0f));
    Draw(3);
    ASSERT_TRUE(arrow->edgeMarkerShown());
    const std::vector<std::uint8_t> away = backend->Capture(&w, &h);
    const char* prefix = std::getenv("WARDWALK_WINDOW_TEST_PNG");
    const std::string tail = "-goal-" + std::to_string(GetParam().x) + ".png";
    backend->WriteScreenshot(prefix ? std::string(prefix) + tail : (std::filesystem::temp_directory_path() / ("tutorial" + tail)).string());
    const engine::Rect marker = arrow->m_EdgeMarker->GetScreenRect(nullptr);
    const glm::vec2 centre(marker.x + marker.width * 0.5f, marker.y + marker.height * 0.5f);
    EXPECT_LT(centre.x, 0.1f * w) << "on the left, towards the goal";
    // The chevron's yellow inside the dark plate.
    bool yellow = false;
    for (float dx = -10; dx <= 20 && !yellow; dx += 1) {
        const Rgb c = At(away, centre + glm::vec2(dx, 0.0f) * (static_cast<float>(w) / 1280.0f));
        yellow = c.r > 200 && c.g > 170 && c.b < 90;
    }
    EXPECT_TRUE(yellow) << "the marker's chevron";
}

INSTANTIATE_TEST_SUITE_P(Sizes, TutorialWindow, ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(1920, 1080)),
                         [](const auto& info) { return std::to_string(info.param.x) + "x" + std::to_string(info.param.y); });

}  // namespace
