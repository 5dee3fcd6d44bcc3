// A panel opened over the treatment dims everything behind it, the treatment's own buttons too: a
// press where the quit button shows lands on the panel's dim, and no quit dialog comes up under
// the panel; on a screen of any shape the dim reaches every edge, so no tool or button of the
// treatment can be touched past it.
#include <gtest/gtest.h>

#include <string>

#include "support/DentistPanelFixture.h"
#include "dentist/BonePuzzle.h"
#include "dentist/LevelManager.h"
#include "dentist/MagicPotion.h"
#include "dentist/MouthBacteria.h"
#include "dentist/QuitDialog.h"
#include "game/DentistAutoPlayer.h"
#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/Transform.h"
#include "platform/ui/EventSystem.h"

namespace {

using DentistGame::LevelManager;
using engine::GameObject;

struct PanelCase {
    const char* name;
    int complaint;
    std::uint64_t seed;
    // The panel's game, once it is up and the automatic player's hand is free.
    GameObject* (*shown)(const DentistAutoPlayer& hand);
};

GameObject* MirrorShown(const DentistAutoPlayer& hand) {
    auto* gm = DentistGame::MouthBacteriaItemGameManager::gameManager();
    const bool up = gm && gm->gameObject()->activeInHierarchy() && gm->inited() && !hand.hand().held();
    return up ? gm->gameObject() : nullptr;
}
GameObject* PuzzleShown(const DentistAutoPlayer& hand) {
    auto* gm = DentistGame::BonePuzzleManager::bonePuzzleManager();
    return gm && gm->gameObject()->activeInHierarchy() && !hand.hand().held() ? gm->gameObject() : nullptr;
}
GameObject* PotionShown(const DentistAutoPlayer&) {
    auto* gm = DentistGame::MagicPotionManager::magicPotionManager();
    return gm && gm->gameObject()->activeInHierarchy() && gm->firstTimeStarted ? gm->gameObject() : nullptr;
}

// The popup that holds `go`: its ancestor right under the screen's popups.
GameObject* PopupOf(GameObject* go) {
    engine::Transform* t = go->transform();
    while (t->parent() && t->parent()->gameObject()->name() != "PopUps") t = t->parent();
    return t->parent() ? t->gameObject() : nullptr;
}

// Whether `go` is `panel` or a part of it (a card wider than a narrow screen reaches its edges).
bool PartOf(GameObject* go, GameObject* panel) {
    for (engine::Transform* t = go->transform(); t; t = t->parent())
        if (t->gameObject() == panel) return true;
    return false;
}

class PanelDimTest : public testing_support::DentistPanelTest, public testing::WithParamInterface<PanelCase> {
protected:
    void TearDown() override {
        engine::Screen::SetSize(1280, 720);
        DentistPanelTest::TearDown();
    }
    GameObject* Open() {
        const PanelCase& c = GetParam();
        GameObject* game = nullptr;
        EXPECT_TRUE(OpenWithAutoPlayer(c.complaint, c.seed, [&](const DentistAutoPlayer& h) { return (game = c.shown(h)) != nullptr; },
                                       c.name));
        GameObject* panel = game ? PopupOf(game) : nullptr;
        EXPECT_NE(panel, nullptr) << c.name << " is not a popup of the screen";
        return panel;
    }
};

TEST_P(PanelDimTest, APressWhereTheQuitButtonShowsLandsOnThePanelsDim) {
    const PanelCase& c = GetParam();
    GameObject* panel = Open();
    ASSERT_NE(panel, nullptr);
    GameObject* quit = GameObject::Find("QuitButton");
    ASSERT_NE(quit, nullptr);
    ASSERT_TRUE(quit->activeInHierarchy());
    glm::vec2 at{0.0f};
    ASSERT_TRUE(PointerHand::ScreenCentre(quit, at));

    const engine::RaycastResult top = engine::EventSystem::RaycastTop(at);
    ASSERT_TRUE(top.isValid());
    EXPECT_EQ(top.gameObject.get(), panel) << "the press lands on " << top.gameObject->name();

    TapAt(at);
    Step(30);
    DentistGame::QuitDialog* dialog = DentistGame::QuitDialog::instance();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->gameObject()->activeSelf()) << "the quit dialog opened under " << c.name;
    EXPECT_TRUE(panel->activeInHierarchy());
    EXPECT_FALSE(LevelManager::levelManager()->leaving());
}

TEST_P(PanelDimTest, TheDimReachesEveryEdgeOfAScreenOfAnyShape) {
    GameObject* panel = Open();
    ASSERT_NE(panel, nullptr);
    const glm::ivec2 shapes[] = {{1280, 720}, {1024, 768}, {2560, 1080}, {720, 1280}};
    for (const glm::ivec2 s : shapes) {
        engine::Screen::SetSize(s.x, s.y);
        Step(2);
        const glm::vec2 w(s);
        // Just inside each corner and the middle of each edge: the dim, or the card where it reaches.
        const glm::vec2 points[] = {{4, 4}, {w.x - 4, 4}, {4, w.y - 4}, {w.x - 4, w.y - 4},
                                    {w.x / 2, 4}, {w.x / 2, w.y - 4}, {4, w.y / 2}, {w.x - 4, w.y / 2}};
        for (const glm::vec2 p : points) {
            const engine::RaycastResult top = engine::EventSystem::RaycastTop(p);
            ASSERT_TRUE(top.isValid());
            EXPECT_TRUE(PartOf(top.gameObject.get(), panel))
                << GetParam().name << " on " << s.x << "x" << s.y << ": a press at " << p.x << "," << p.y << " lands on "
                << top.gameObject->name();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Panels, PanelDimTest,
                         testing::Values(PanelCase{"the mirror panel", LevelManager::T_Window, 3, MirrorShown},
                                         PanelCase{"the bone puzzle", LevelManager::T_XRay, 5, PuzzleShown},
                                         PanelCase{"the potion panel", LevelManager::T_BadBreath, 5, PotionShown}),
                         [](const testing::TestParamInfo<PanelCase>& i) {
                             std::string n;
                             for (const char* p = i.param.name + 4; *p; ++p)
                                 if (*p != ' ') n += *p;
                             return n;
                         });

}  // namespace
