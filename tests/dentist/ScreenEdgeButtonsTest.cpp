// The treatment's buttons at the screen's edges (quit and settings in the upper corners, the phase
// arrows at the middle of the sides) keep their place from their corner or side on a screen of any
// shape, so none is cut at the edge of a narrow screen or lost in the middle of a wide one.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/DentistScreenFixture.h"
#include "dentist/LevelManager.h"
#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/Transform.h"
#include "platform/ui/RectTransform.h"

namespace {

using DentistGame::LevelManager;
using engine::GameObject;

struct EdgeButton {
    const char* name;
    // Where its middle stands, in reference units from the screen's lower left (x from the right
    // when negative, y from the top when negative); 0 for the middle of that axis.
    float x, y;
};

class ScreenEdgeButtonsTest : public testing_support::DentistScreenTest {
protected:
    void TearDown() override {
        engine::Screen::SetSize(1280, 720);
        DentistScreenTest::TearDown();
    }
};

TEST_F(ScreenEdgeButtonsTest, TheyKeepTheirCornerOrSideOnEveryScreenShape) {
    StartTreatment(LevelManager::T_CorrectTooth, 3);
    const EdgeButton buttons[] = {{"QuitButton", -60, -60},
                                  {"SettingsButtonHolder", 60, -60},
                                  {"PreviousPhaseButton", 60, 0},
                                  {"NextPhaseButton", -60, 0}};
    GameObject* layer = GameObject::Find("LevelLayer");
    ASSERT_NE(layer, nullptr);
    engine::Transform* screenRoot = layer->transform()->parent();
    const glm::ivec2 shapes[] = {{1280, 720}, {1024, 768}, {2560, 1080}, {720, 1280}};
    for (const glm::ivec2 s : shapes) {
        engine::Screen::SetSize(s.x, s.y);
        Step(2);
        const glm::vec2 screen(s);
        // The screen canvas scales from 1280x720 by width and height alike.
        const float scale = std::sqrt(screen.x / 1280.0f * (screen.y / 720.0f));
        for (const EdgeButton& b : buttons) {
            SCOPED_TRACE(std::string(b.name) + " on " + std::to_string(s.x) + "x" + std::to_string(s.y));
            // The phase arrows are hidden while the treatment has one phase: looked up on the screen.
            engine::Transform* found = screenRoot->Find(b.name);
            ASSERT_NE(found, nullptr);
            GameObject* go = found->gameObject();
            auto* rt = go->GetComponent<engine::RectTransform>();
            ASSERT_NE(rt, nullptr);
            rt->RefreshChain();
            const engine::Rect r = rt->GetScreenRect(nullptr);
            // Whole on the screen.
            EXPECT_GE(r.x, 0.0f);
            EXPECT_GE(r.y, 0.0f);
            EXPECT_LE(r.x + r.width, screen.x);
            EXPECT_LE(r.y + r.height, screen.y);
            auto at = [&](float v, float size) { return v > 0 ? v * scale : v < 0 ? size + v * scale : size * 0.5f; };
            EXPECT_NEAR(r.x + r.width * 0.5f, at(b.x, screen.x), 1.0f);
            EXPECT_NEAR(r.y + r.height * 0.5f, at(b.y, screen.y), 1.0f);
        }
    }
}

}  // namespace
