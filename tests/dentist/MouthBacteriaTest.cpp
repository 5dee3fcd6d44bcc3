// The mouth-mirror panel played in the real treatment screen: the mirror opens the panel, the
// bacteria show only under the light and only then take a tap, the count goes down to the goal
// once, and the panel keeps its sub-game and count when it is shown again.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/FrameSteps.h"
#include "support/HospitalGameFixture.h"
#include "dentist/DentistSceneData.h"
#include "dentist/HoldItemOverItem.h"
#include "dentist/LevelManager.h"
#include "dentist/MouthBacteria.h"
#include "framework/MessageSystem.h"
#include "framework/SceneSplash.h"
#include "game/AutoPlayer.h"
#include "game/DentistAutoPlayer.h"
#include "game/GameScenes.h"
#include "game/PointerHand.h"
#include "game/Scene_Game.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Screen.h"
#include "platform/Transform.h"
#include "platform/ui/Text.h"

namespace {

using DentistGame::Bacteria;
using DentistGame::BlacknesDragScript;
using DentistGame::LevelManager;
using DentistGame::MouthBacteriaItemGameManager;
using engine::GameObject;

class MouthBacteriaTest : public testing_support::HospitalGameTest {
protected:
    std::optional<bool> result;
    PointerHand hand;

    void SetUp() override {
        SceneSplash::ResetForTests();
        engine::Input::Reset();
        HospitalGameTest::SetUp();
    }
    void TearDown() override {
        HospitalGameTest::TearDown();
        SceneSplash::ResetForTests();
        LevelManager::set_forcedComplaint(-1);
        AutoPlayer::set_enabled(false);
        AutoPlayer::ResetForTests();
        engine::Input::Reset();
    }
    void Start() override {
        wardwalk::RegisterGameContent();
        HospitalGameTest::Start();
        ASSERT_NE(Scene_Game::GetInstance(), nullptr);
    }
    static void Step(int n = 1) { testing_support::StepFrames(n); }
    template <typename Pred>
    static bool StepUntil(Pred pred, int limit) {
        return testing_support::StepFramesUntil(pred, limit);
    }

    // The treatment of complaint 24 up to its open panel: the automatic player opens the mouth and
    // puts the mirror on its spot, then the test takes the pointer.
    MouthBacteriaItemGameManager* OpenPanel() {
        engine::Random::InitState(3);
        LevelManager::set_forcedComplaint(LevelManager::T_Window);
        Scene_Game::GetInstance()->StartMiniGame(MiniGameType::dentist, [this](bool ok) { result = ok; });
        EXPECT_TRUE(StepUntil([] { return LevelManager::levelManager() != nullptr; }, 600));
        auto* autoHand = GameObject::Create("Hand")->AddComponent<DentistAutoPlayer>();
        // Until its hand has let the mirror go and turns to the light.
        const bool shown = StepUntil(
            [autoHand] {
                auto* gm = MouthBacteriaItemGameManager::gameManager();
                return gm && gm->gameObject()->activeInHierarchy() && gm->inited() && autoHand->doing() == "light" &&
                       !autoHand->hand().held();
            },
            60 * 30);
        EXPECT_TRUE(shown) << "the mirror never opened its panel";
        GameObject::Destroy(autoHand->gameObject());
        Step(30);  // the panel pops in
        return MouthBacteriaItemGameManager::gameManager();
    }
    static std::vector<Bacteria*> AllBacteria(MouthBacteriaItemGameManager* gm) {
        std::vector<Bacteria*> out;
        GameObject* root = gm->rootObjectsForBacterias.get();
        for (int i = 0; i < root->transform()->childCount(); ++i)
            if (auto* b = root->transform()->GetChild(i)->gameObject()->GetComponent<Bacteria>()) out.push_back(b);
        return out;
    }
    static GameObject* Light() { return GameObject::Find("BlacknessHolder"); }
    // The light put over (or away from) a bacterium, as a finger would leave it there.
    static void LightOver(Bacteria* b) {
        Light()->transform()->set_position(b->transform()->position());
        Step(3);
    }
    static void LightAway() {
        // Below the mouth, where no bacterium hides.
        GameObject* root = MouthBacteriaItemGameManager::gameManager()->rootObjectsForBacterias.get();
        Light()->transform()->set_position(root->transform()->position() + glm::vec3(0.0f, -5000.0f, 0.0f));
        Step(3);
    }
    void TapOn(Bacteria* b) {
        glm::vec2 at;
        // The bacterium's own place: its picture may be squashed to nothing.
        ASSERT_TRUE(PointerHand::ScreenCentre(b->gameObject(), at));
        hand.JumpTo(at);
        Step();
        hand.Press();
        Step();
        hand.Release();
        Step();
    }
    static std::string Count(MouthBacteriaItemGameManager* gm) { return gm->bacteriasNumberHolder->text(); }
};

// Out of the light a bacterium takes no tap; under it, it does; once the light has moved on it
// takes none again until the light comes back.
TEST_F(MouthBacteriaTest, OnlyABacteriumUnderTheLightCanBeTapped) {
    MouthBacteriaItemGameManager* gm = OpenPanel();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->chosen(), 3);
    std::vector<Bacteria*> all = AllBacteria(gm);
    ASSERT_GE(all.size(), 2u);
    LightAway();
    for (Bacteria* b : all) EXPECT_FALSE(b->visible());
    EXPECT_EQ(Count(gm), "5");

    TapOn(all[0]);
    EXPECT_EQ(MouthBacteriaItemGameManager::points(), 0.0f);
    EXPECT_FALSE(all[0]->alreadySquashed);

    LightOver(all[1]);
    EXPECT_TRUE(all[1]->visible());
    LightAway();
    EXPECT_FALSE(all[1]->visible());
    TapOn(all[1]);
    EXPECT_EQ(MouthBacteriaItemGameManager::points(), 0.0f);

    LightOver(all[1]);
    TapOn(all[1]);
    EXPECT_TRUE(all[1]->alreadySquashed);
    EXPECT_EQ(MouthBacteriaItemGameManager::points(), 1.0f);
    EXPECT_EQ(Count(gm), "4");
    // A squashed one counts once.
    TapOn(all[1]);
    EXPECT_EQ(MouthBacteriaItemGameManager::points(), 1.0f);
}

// The count goes 4, 3, 2, 1, 0; the fifth squash finishes the panel once: the complaint is
// reported, the mirror tool is done, the close button shows, and more bacteria take no tap. The
// treatment ends only when the panel is closed.
TEST_F(MouthBacteriaTest, TheGoalFinishesThePanelOnceAndClosingItEndsTheTreatment) {
    MouthBacteriaItemGameManager* gm = OpenPanel();
    ASSERT_NE(gm, nullptr);
    std::vector<Bacteria*> all = AllBacteria(gm);
    ASSERT_GT(all.size(), 5u);
    LevelManager* lm = LevelManager::levelManager();
    auto* mirror = gm->parentItem.get();
    ASSERT_NE(mirror, nullptr);
    EXPECT_FALSE(mirror->CheckIfAllItemsAreFinished());
    const std::vector<std::string> counts = {"4", "3", "2", "1", "0"};
    for (std::size_t i = 0; i < counts.size(); ++i) {
        LightOver(all[i]);
        TapOn(all[i]);
        EXPECT_EQ(Count(gm), counts[i]) << i;
        EXPECT_EQ(gm->completed(), i == counts.size() - 1) << i;
    }
    LightOver(all[5]);
    TapOn(all[5]);
    EXPECT_FALSE(all[5]->alreadySquashed);
    EXPECT_EQ(MouthBacteriaItemGameManager::points(), 5.0f);
    EXPECT_TRUE(lm->projectData[LevelManager::T_Window].isDone);
    EXPECT_TRUE(mirror->CheckIfAllItemsAreFinished());
    EXPECT_EQ(lm->phaseQuestsCompleted, std::vector<int>{1});
    EXPECT_TRUE(gm->checkMark->activeSelf());
    GameObject* close = gm->closeButtonFinishedAnimationHolder.get();
    ASSERT_TRUE(close->activeInHierarchy());
    Step(60);
    EXPECT_FALSE(lm->leaving()) << "the panel is still open";

    glm::vec2 at;
    ASSERT_TRUE(PointerHand::ScreenCentre(close, at));
    hand.JumpTo(at);
    Step();
    hand.Press();
    Step();
    hand.Release();
    ASSERT_TRUE(StepUntil([&] { return result.has_value(); }, 60 * 20));
    EXPECT_TRUE(*result);
}

// Shown again, the panel goes on with its sub-game and its count.
TEST_F(MouthBacteriaTest, ReopeningThePanelKeepsItsSubGameAndCount) {
    MouthBacteriaItemGameManager* gm = OpenPanel();
    ASSERT_NE(gm, nullptr);
    std::vector<Bacteria*> all = AllBacteria(gm);
    LightOver(all[0]);
    TapOn(all[0]);
    ASSERT_EQ(MouthBacteriaItemGameManager::points(), 1.0f);
    const int chosen = gm->chosen();
    for (int round = 0; round < 4; ++round) {
        gm->gameObject()->SetActive(false);
        Step();
        gm->gameObject()->SetActive(true);
        Step();
        EXPECT_EQ(gm->chosen(), chosen);
        EXPECT_EQ(MouthBacteriaItemGameManager::points(), 1.0f);
        EXPECT_EQ(Count(gm), "4");
    }
}

// Held at the top of the screen, the light stays at the top limit line.
TEST_F(MouthBacteriaTest, TheLightNeverFollowsThePointerAboveTheTopLimit) {
    MouthBacteriaItemGameManager* gm = OpenPanel();
    ASSERT_NE(gm, nullptr);
    auto* drag = Light()->GetComponent<BlacknesDragScript>();
    glm::vec2 at;
    ASSERT_TRUE(PointerHand::ScreenCentre(Light(), at));
    hand.JumpTo(at);
    Step();
    hand.Press();
    Step();
    ASSERT_TRUE(drag->isHoldingItem);
    const float top = static_cast<float>(engine::Screen::height()) - 2.0f;
    hand.JumpTo({at.x, top});
    Step(240);
    EXPECT_LE(Light()->transform()->position().y, drag->topLimit.y + 0.5f);
    EXPECT_GT(Light()->transform()->position().y, drag->topLimit.y - 5.0f) << "it went up as far as the line";
    hand.Release();
    Step();
    EXPECT_FALSE(drag->isHoldingItem);
}

// The panel's description: a goal above the bacteria placed, or none placed, names the field.
TEST(MouthBacteriaData, AGoalThePanelCannotReachIsAnErrorNamingTheField) {
    std::string err;
    auto text = engine::Resources::LoadText(DentistGame::DentistSceneData::kResource, &err);
    ASSERT_TRUE(text) << err;
    struct Case {
        std::string from, to, field;
    };
    const std::vector<Case> cases = {
        {"\"pointsForLevelComplete\": 5", "\"pointsForLevelComplete\": 8", "mouthBacteria.pointsForLevelComplete"},
        {"\"pointsForLevelComplete\": 5", "\"pointsForLevelComplete\": 0", "mouthBacteria.pointsForLevelComplete"},
        {"[[-220, 60],", "[[-220],", "mouthBacteria.bacteria[0]"},
        {"\"lightSpeed\": 10", "\"lightSpeed\": 0", "mouthBacteria.lightSpeed"},
    };
    for (const Case& c : cases) {
        std::string t = *text;
        const auto at = t.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        t.replace(at, c.from.size(), c.to);
        std::string error;
        EXPECT_FALSE(DentistGame::DentistSceneData::Parse(t, "scene.json", &error)) << c.to;
        EXPECT_NE(error.find("scene.json: " + c.field), std::string::npos) << error;
    }
    // Without the panel the mirror's complaint cannot be built.
    std::string t = *text;
    const auto at = t.find("\"mouthBacteria\"");
    ASSERT_NE(at, std::string::npos);
    t.replace(at, 15, "\"_mouthBacteria\"");
    std::string error;
    EXPECT_FALSE(DentistGame::DentistSceneData::Parse(t, "scene.json", &error));
    EXPECT_NE(error.find("mouthBacteria"), std::string::npos) << error;
}

}  // namespace
