// Treatments played through the window's own mouse: the automatic player's hand sends its moves,
// presses and releases into SDL's event queue, and the game reads them from there as it reads a
// person's mouse (a frame later, through the backend's event handling). Each treatment must still
// be played to its end: the taps on the open-mouth button and on a popup's choices, a tool dragged
// onto its spots, the brush rubbed, the stars traced.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/GameWindowFixture.h"
#include "dentist/LevelManager.h"
#include "game/DentistAutoPlayer.h"
#include "game/PointerHand.h"
#include "game/Scene_Game.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Random.h"

namespace {

using DentistGame::LevelManager;

struct Case {
    const char* name;
    int complaint;
    int seed;
    const char* sawPopup;  // a popup the treatment shows on its way ("" for none)
    int presses;           // at the least: the open-mouth button and each tool's and popup's
};

struct Played {
    int moves = 0, presses = 0, releases = 0;
};

class DentistMouseWindowTest : public testing_support::GameWindowTest {
protected:
    void TearDown() override {
        PointerHand::set_device({});
        GameWindowTest::TearDown();
        LevelManager::set_forcedComplaint(-1);
    }
    // Every hand's moves go into the window's event queue from now on.
    void ThroughTheMouse() {
        PointerHand::set_device({[this](glm::vec2 p) {
                                     const glm::ivec2 w = backend->WindowPointOf(p);
                                     backend->PushMouseMotion(w.x, w.y);
                                     ++played.moves;
                                 },
                                 [this](glm::vec2 p, bool down) {
                                     const glm::ivec2 w = backend->WindowPointOf(p);
                                     backend->PushMouseButton(w.x, w.y, 0, down);
                                     ++(down ? played.presses : played.releases);
                                 }});
    }
    Played played;
};

using Size = testing_support::WindowSize;

TEST_P(DentistMouseWindowTest, TreatmentsArePlayedToTheirEndThroughTheWindowsMouse) {
    const Case cases[] = {
        // The pliers dragged onto two rotten teeth, and a new tooth tapped on each choice card.
        {"pliers", LevelManager::T_PullOutTooth, 3, "Tooth1Select", 5},
        // The brush rubbed over its spots: the rub is read from the mouse's motion in the frame.
        {"brush", LevelManager::T_BrushTooth, 3, "", 2},
        // The drill, then the filling's stars traced in one held stroke.
        {"filling", LevelManager::T_ToothFilling, 5, "MiniGameToothFilling", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Random::InitState(static_cast<unsigned>(c.seed));
        engine::Input::Reset();
        played = {};
        ThroughTheMouse();
        auto* player = engine::GameObject::Create("Hand")->AddComponent<DentistAutoPlayer>();
        player->unlockVideoTools = false;  // a video card would wait on real seconds
        LevelManager::set_forcedComplaint(c.complaint);
        std::optional<bool> won;
        Scene_Game::GetInstance()->StartMiniGame(MiniGameType::dentist, [&](bool ok) { won = ok; });
        bool popupShown = std::string(c.sawPopup).empty();
        // Played to its end: the treatment reports back to the hospital.
        ASSERT_TRUE(RunFrames([&] {
            if (!popupShown)
                if (engine::GameObject* p = engine::GameObject::Find(c.sawPopup); p && p->activeInHierarchy()) popupShown = true;
            return won.has_value();
        }, 60 * 60)) << "the hand is at " << player->doing() << " after " << played.moves << " moves, " << played.presses
                     << " presses";
        EXPECT_TRUE(*won) << "the treatment was left, not finished";
        EXPECT_TRUE(popupShown) << c.sawPopup << " never showed";
        // Every move and press went through the window: the hand wrote nothing into the input.
        EXPECT_GT(played.moves, 20);
        EXPECT_GE(played.presses, c.presses);
        EXPECT_LE(played.releases, played.presses);
        EXPECT_GE(played.releases, played.presses - 1);
        engine::GameObject::Destroy(player->gameObject());
        ASSERT_TRUE(RunFrames([] { return !LevelManager::levelManager(); }, 60 * 10));
        PointerHand::set_device({});
    }
}

INSTANTIATE_TEST_SUITE_P(Size, DentistMouseWindowTest, ::testing::Values(Size{1280, 720}),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

}  // namespace
