// A treatment's progress bar over a bed in a real window: it faces the camera, its fill has drained
// half way from the left in a colour half way from red to green, the rest of it shows the dark
// background, and a screenshot of it is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "WindowFixture.h"
#include "hospital/UI_Progress.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/Transform.h"
#include "platform/Tween.h"

using namespace engine;

namespace {

using testing_support::Looks;
using testing_support::RgbOf;

class ProgressBarWindowTest : public testing_support::WindowTest {};

TEST_F(ProgressBarWindowTest, ABarHalfWayOverABed) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->transform()->set_position({0, 5, -4});
    camGo->transform()->set_eulerAngles({45, 0, 0});
    auto* cam = camGo->AddComponent<Camera>();
    cam->backgroundColor = {0.1f, 0.1f, 0.2f, 1};
    GameObject* bed = GameObject::Create("Bed");
    bed->transform()->set_position({0, 0.3f, 0});
    bed->transform()->set_localScale({1.0f, 0.6f, 2.2f});
    bed->AddComponent<MeshRenderer>(Primitive::Box, glm::vec4(0.36f, 0.55f, 0.72f, 1));
    GameObject* spot = GameObject::Create("Spot");
    spot->transform()->set_position({0, 0, 0});
    UI_Progress* bar = UI_Progress::Build(spot->transform(), {0, 1.6f, 0});
    bar->transform()->set_localScale(glm::vec3(UI_Progress::kCanvasScale));  // its spot is in sight
    Frame();

    bar->InitData();
    bar->Show(4.0f, true);
    // The pop-up runs on the frame clock (0.25 s of real time); the drain starts when it ends. The
    // unpaced little window can draw a frame in well under a millisecond, so the wait is bounded
    // by a count far above what a quarter second takes, and must have ended.
    for (int i = 0; i < 100000 && Tweens::IsTweening(bar->m_Layer); ++i) Frame();
    ASSERT_FALSE(Tweens::IsTweening(bar->m_Layer)) << "the pop-up never ended";
    // Two seconds of hospital time on the manual clock: half the work.
    for (int i = 0; i < 20; ++i) Tweens::ManualUpdate(0.1f, 0.1f);
    bar->UpdateAngle();
    Frame();
    Snap();
    const std::string shot = (std::filesystem::temp_directory_path() / "wardwalk-progress-window.png").string();
    EXPECT_TRUE(backend->WriteScreenshot(shot));
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
    EXPECT_EQ(bar->text(), "50%");

    // The bar's face is parallel to the screen: its left and right ends lie level on it.
    const glm::vec3 centre = bar->m_Layer->position();
    const glm::vec3 right = bar->m_Layer->right() * 0.8f;
    auto screen = [&](glm::vec3 p) { return glm::vec2(cam->WorldToScreenPoint(p)); };
    EXPECT_NEAR(screen(centre - right).y, screen(centre + right).y, 1.0f);
    // Left of the middle: the fill, somewhere between red and green (its colour fades on the frame
    // clock, which an unpaced window test barely moves); right of it: the background.
    const auto filled = At(screen(centre - right * 0.6f));
    const auto empty = At(screen(centre + right * 0.6f));
    EXPECT_GT(int(filled.r) + int(filled.g), 200) << "the fill";
    EXPECT_LT(int(filled.b), 60) << "the fill";
    EXPECT_TRUE(Looks(empty, RgbOf(glm::vec4(0.13f, 0.15f, 0.18f, 1.0f)), 45)) << "the drained half";
}

}  // namespace
