// The mouth-mirror panel played in the real treatment screen: the mirror opens the panel, the
// bacteria show only under the light and only then take a tap, the count goes down to the goal
// once, and the panel keeps its sub-game and count when it is shown again. The held sub-tools
// each report the complaint, and the mirror finishes only when every sub-game played is done,
// whichever ends last.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/DentistPanelFixture.h"
#include "dentist/DentistSceneData.h"
#include "dentist/HoldItemOverItem.h"
#include "dentist/ItemDragScript.h"
#include "dentist/LevelManager.h"
#include "dentist/MouthBacteria.h"
#include "framework/MessageSystem.h"
#include "game/DentistAutoPlayer.h"
#include "game/PointerHand.h"
#include "platform/GameObject.h"
#include "platform/Resources.h"
#include "platform/Screen.h"
#include "platform/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using DentistGame::Bacteria;
using DentistGame::BlacknesDragScript;
using DentistGame::HoldItemOverItem;
using DentistGame::LevelManager;
using DentistGame::MouthBacteriaItemGameManager;
using engine::GameObject;

class MouthBacteriaTest : public testing_support::DentistPanelTest {
protected:
    // The treatment of complaint 24 up to its open panel: the automatic player opens the mouth and
    // puts the mirror on its spot, then the test takes the pointer.
    MouthBacteriaItemGameManager* OpenPanel(uint32_t seed = 3) {
        // Until its hand has let the mirror go and turns to the panel's first sub-game.
        OpenWithAutoPlayer(
            LevelManager::T_Window, seed,
            [](const DentistAutoPlayer& autoHand) {
                auto* gm = MouthBacteriaItemGameManager::gameManager();
                return gm && gm->gameObject()->activeInHierarchy() && gm->inited() &&
                       (autoHand.doing() == "light" || autoHand.doing() == "grab") && !autoHand.hand().held();
            },
            "the mirror's panel");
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
    // The bacterium's own place: its picture may be squashed to nothing.
    void TapOn(Bacteria* b) { Tap(b->gameObject()); }
    static std::string Count(MouthBacteriaItemGameManager* gm) { return gm->bacteriasNumberHolder->text(); }

    void Squash(MouthBacteriaItemGameManager* gm, std::size_t n) {
        std::vector<Bacteria*> all = AllBacteria(gm);
        for (std::size_t i = 0; i < n && i < all.size(); ++i) {
            LightOver(all[i]);
            TapOn(all[i]);
        }
    }
    // The sub-tool taken from the panel's edge and held over each of its spots until it is done.
    void WorkSubTool(HoldItemOverItem* tool) {
        glm::vec2 at;
        ASSERT_TRUE(PointerHand::ScreenCentre(tool->gameObject(), at));
        hand.JumpTo(at);
        Step();
        hand.Press();
        Step();
        for (std::size_t i = 0; i < tool->targetItems.size(); ++i) {
            glm::vec2 spot;
            ASSERT_TRUE(PointerHand::ScreenCentre(tool->targetItems[i].get(), spot));
            hand.JumpTo(spot);
            EXPECT_TRUE(StepUntil([&] { return tool->itemsDone[i]; }, 60 * 5)) << tool->gameObject()->name() << " spot " << i;
        }
        hand.Release();
        Step(60);  // home again
    }
    static std::vector<HoldItemOverItem*> SubTools(MouthBacteriaItemGameManager* gm) {
        return {gm->item1.get(), gm->item2.get(), gm->item3.get()};
    }
    // The mirror is done (its mark shown, counted once for the phase) and the close button shows;
    // the treatment goes on until the panel is closed, and then ends won.
    void ExpectMirrorDoneUntilThePanelCloses(MouthBacteriaItemGameManager* gm) {
        HoldItemOverItem* mirror = gm->parentItem.get();
        LevelManager* lm = LevelManager::levelManager();
        EXPECT_TRUE(mirror->CheckIfAllItemsAreFinished());
        EXPECT_TRUE(mirror->finishedUsingItemMarkHolder->activeSelf());
        EXPECT_EQ(lm->phaseQuestsCompleted, std::vector<int>{1});
        ASSERT_TRUE(gm->closeButtonFinishedAnimationHolder->activeInHierarchy());
        Step(60);
        EXPECT_FALSE(lm->leaving()) << "the panel is still open";
        Close(gm);
        ASSERT_TRUE(StepUntil([&] { return result.has_value(); }, 60 * 20));
        EXPECT_TRUE(*result);
    }
    void Close(MouthBacteriaItemGameManager* gm) { Tap(gm->closeButtonFinishedAnimationHolder.get()); }
};

// Out of the light a bacterium takes no tap; under it, it does; once the light has moved on it
// takes none again until the light comes back.
TEST_F(MouthBacteriaTest, OnlyABacteriumUnderTheLightCanBeTapped) {
    MouthBacteriaItemGameManager* gm = OpenPanel();
    ASSERT_NE(gm, nullptr);
    EXPECT_TRUE(gm->plays(3));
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

// The count goes 4, 3, 2, 1, 0; the fifth squash finishes the hunt once: the complaint is
// reported and more bacteria take no tap, but the mirror waits for its sub-tools. When they are
// done the mirror tool is done (counted once for the phase) and the close button shows. The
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
    EXPECT_TRUE(gm->checkMark->activeSelf());
    GameObject* close = gm->closeButtonFinishedAnimationHolder.get();
    EXPECT_FALSE(mirror->CheckIfAllItemsAreFinished()) << "the sub-tools are still to do";
    EXPECT_FALSE(close->activeInHierarchy());
    for (HoldItemOverItem* t : SubTools(gm)) {
        ASSERT_NE(t, nullptr);
        WorkSubTool(t);
    }
    ExpectMirrorDoneUntilThePanelCloses(gm);
}

// The sub-tools are items 10025-10027, each held over its own spots in the panel. Each reports the
// complaint when done (the first one already), but the mirror waits until the last sub-game, here
// the hunt, is done; only then does the phase count it (once) and the close button show.
TEST_F(MouthBacteriaTest, EachSubToolReportsTheComplaintAndTheLastSubGameFinishesTheMirror) {
    MouthBacteriaItemGameManager* gm = OpenPanel();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->chosen(), MouthBacteriaItemGameManager::kAllSubGames);
    LevelManager* lm = LevelManager::levelManager();
    HoldItemOverItem* mirror = gm->parentItem.get();
    GameObject* close = gm->closeButtonFinishedAnimationHolder.get();
    const std::vector<HoldItemOverItem*> tools = SubTools(gm);
    for (std::size_t k = 0; k < tools.size(); ++k) {
        HoldItemOverItem* t = tools[k];
        ASSERT_NE(t, nullptr) << k;
        EXPECT_EQ(t->itemID(), 10025 + static_cast<int>(k));
        ASSERT_EQ(t->targetItems.size(), 1u) << "one of its two spots is drawn";
        // Its spot is in the panel, not in the patient's mouth under it.
        EXPECT_EQ(t->targetItems[0]->GetComponentInParent<MouthBacteriaItemGameManager>(), gm);
        EXPECT_FALSE(t->finishedUsingItemMarkHolder->activeSelf());
        WorkSubTool(t);
        EXPECT_TRUE(t->CheckIfAllItemsAreFinished()) << k;
        EXPECT_TRUE(t->finishedUsingItemMarkHolder->activeSelf()) << k;
        EXPECT_TRUE(lm->projectData[LevelManager::T_Window].isDone) << "reported by sub-tool " << k;
        EXPECT_FALSE(mirror->CheckIfAllItemsAreFinished()) << k;
        EXPECT_FALSE(close->activeInHierarchy()) << k;
        EXPECT_EQ(lm->phaseQuestsCompleted, std::vector<int>{0}) << k;
    }
    Squash(gm, 5);
    EXPECT_TRUE(gm->completed());
    ExpectMirrorDoneUntilThePanelCloses(gm);
}

// The close button is the one every panel has (in its holder at the card's upper right corner,
// as the stitching panel's), and it is the button each sub-game shows when the panel is done. A
// sub-tool in the hand is drawn over the spots its grab brought forward.
TEST_F(MouthBacteriaTest, ItsCloseButtonIsThePanelsOwnAndAHeldSubToolIsDrawnOverItsSpot) {
    MouthBacteriaItemGameManager* gm = OpenPanel();
    ASSERT_NE(gm, nullptr);
    GameObject* close = gm->closeButtonFinishedAnimationHolder.get();
    ASSERT_NE(close, nullptr);
    GameObject* popups = GameObject::Find("PopUps");
    ASSERT_NE(popups, nullptr);
    engine::Transform* theirs = popups->transform()->Find("NeedlePanel/Body/CloseButtonHolder");
    ASSERT_NE(theirs, nullptr);
    engine::Transform* holder = close->transform()->parent();
    EXPECT_EQ(holder->gameObject()->name(), theirs->gameObject()->name());
    EXPECT_EQ(holder->parent()->gameObject()->name(), "Body");
    auto* rect = holder->gameObject()->GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->anchorMin(), glm::vec2(1.0f));
    EXPECT_EQ(rect->anchorMax(), glm::vec2(1.0f));
    EXPECT_FALSE(close->activeSelf());
    for (HoldItemOverItem* t : SubTools(gm)) EXPECT_EQ(t->panelCloseButton.get(), close) << t->gameObject()->name();
    EXPECT_EQ(gm->subitem->panelCloseButton.get(), close);

    HoldItemOverItem* tool = gm->item1.get();
    glm::vec2 at;
    ASSERT_TRUE(PointerHand::ScreenCentre(tool->gameObject(), at));
    hand.JumpTo(at);
    Step();
    hand.Press();
    Step(2);
    ASSERT_TRUE(tool->GetComponent<DentistGame::ItemDragScript>()->isHoldingItem);
    engine::Transform* spots = tool->targetItems[0]->transform()->parent();
    engine::Transform* tools = tool->transform()->parent();
    ASSERT_EQ(spots->parent(), tools->parent());
    EXPECT_GT(tools->GetSiblingIndex(), spots->GetSiblingIndex()) << "the held sub-tool is drawn under its spots";
    hand.Release();
    Step();
}

// A panel that plays one sub-game draws it once and hides the others: the one drawn alone
// finishes the mirror, whichever it is (the seeds draw sub-games 1, 3, 0 and 2).
class MouthBacteriaOneSubGameTest : public MouthBacteriaTest, public testing::WithParamInterface<uint32_t> {
protected:
    // The screen's asset as the game reads it, but with the panel playing one sub-game.
    void Start() override {
        MouthBacteriaTest::Start();
        const DentistGame::DentistSceneData* loaded = DentistGame::DentistSceneData::GetInstance();
        ASSERT_NE(loaded, nullptr);
        DentistGame::DentistSceneData data = *loaded;
        data.mouthBacteria->allSubGames = false;
        DentistGame::DentistSceneData::SetInstanceForTests(data);
    }
    void TearDown() override {
        MouthBacteriaTest::TearDown();
        DentistGame::DentistSceneData::ResetForTests();
    }
};

TEST_P(MouthBacteriaOneSubGameTest, TheOneItDrewFinishesTheMirror) {
    MouthBacteriaItemGameManager* gm = OpenPanel(GetParam());
    ASSERT_NE(gm, nullptr);
    const int chosen = gm->chosen();
    ASSERT_GE(chosen, 0);
    ASSERT_LE(chosen, 3);
    const std::vector<HoldItemOverItem*> tools = SubTools(gm);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(tools[static_cast<std::size_t>(k)]->gameObject()->activeSelf(), k == chosen) << k;
    EXPECT_EQ(gm->item4->activeSelf(), chosen == 3);
    if (chosen < 3) WorkSubTool(tools[static_cast<std::size_t>(chosen)]);
    else Squash(gm, 5);
    ExpectMirrorDoneUntilThePanelCloses(gm);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MouthBacteriaOneSubGameTest, testing::Values(1u, 2u, 3u, 7u));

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

// One edit of the scene asset's text, and the field its error must name.
struct SceneEdit {
    std::string from, to, field;
};

void ExpectEachEditFails(const std::string& text, const std::vector<SceneEdit>& cases) {
    for (const SceneEdit& c : cases) {
        std::string t = text;
        const auto at = t.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        t.replace(at, c.from.size(), c.to);
        std::string error;
        EXPECT_FALSE(DentistGame::DentistSceneData::Parse(t, "scene.json", &error)) << c.to;
        EXPECT_NE(error.find("scene.json: " + c.field), std::string::npos) << error;
    }
}

// The panel's sub-tools: held over spots of the panel's own, at most three, named once.
TEST(MouthBacteriaData, ASubToolThePanelCannotHoldIsAnErrorNamingTheField) {
    std::string err;
    auto text = engine::Resources::LoadText(DentistGame::DentistSceneData::kResource, &err);
    ASSERT_TRUE(text) << err;
    {
        std::string e;
        auto d = DentistGame::DentistSceneData::Parse(*text, "scene.json", &e);
        ASSERT_TRUE(d) << e;
        ASSERT_EQ(d->mouthBacteria->tools.size(), 3u);
        EXPECT_TRUE(d->mouthBacteria->allSubGames);
    }
    const std::vector<SceneEdit> cases = {
        {"\"targets\": [\"SoreGum1\", \"SoreGum2\"]", "\"targets\": [\"SoreGum1\", \"Cavity1\"]",
         "mouthBacteria.tools[0].targets[1]"},
        {"\"name\": \"MirrorDrain\"", "\"name\": \"MirrorGel\"", "mouthBacteria.tools[1].name"},
        {"\"name\": \"MirrorGauze\"", "\"name\": \"Item24\"", "mouthBacteria.tools[2].name"},
        {"\"animationName\": \"MirrorGelWork\"", "\"animationName\": \"MirrorGelWork\", \"videoTool\": 2",
         "mouthBacteria.tools[0].videoTool"},
        {"\"flags\": [\"scale\", \"itemAnimatedWhenOverItem\"", "\"flags\": [\"justDragToAppropriatePlace\", \"scale\", \"itemAnimatedWhenOverItem\"",
         "mouthBacteria.tools[1].flags"},
        {"\"tools\": [\n      {\"name\": \"MirrorGel\"",
         "\"tools\": [\n      {\"name\": \"X\", \"sprite\": \"x\", \"offset\": [0, 0], \"size\": [9, 9], \"targets\": [\"GumCut1\"], "
         "\"countMin\": 1, \"countMax\": 1, \"progressTime\": 1, \"itemsProgressSpeed\": 1},\n      {\"name\": \"MirrorGel\"",
         "mouthBacteria.tools: the panel holds at most 3"},
    };
    ExpectEachEditFails(*text, cases);
}

// The panel's description: a goal above the bacteria placed, or none placed, names the field.
TEST(MouthBacteriaData, AGoalThePanelCannotReachIsAnErrorNamingTheField) {
    std::string err;
    auto text = engine::Resources::LoadText(DentistGame::DentistSceneData::kResource, &err);
    ASSERT_TRUE(text) << err;
    const std::vector<SceneEdit> cases = {
        {"\"pointsForLevelComplete\": 5", "\"pointsForLevelComplete\": 8", "mouthBacteria.pointsForLevelComplete"},
        {"\"pointsForLevelComplete\": 5", "\"pointsForLevelComplete\": 0", "mouthBacteria.pointsForLevelComplete"},
        {"[[-220, 60],", "[[-220],", "mouthBacteria.bacteria[0]"},
        {"\"lightSpeed\": 10", "\"lightSpeed\": 0", "mouthBacteria.lightSpeed"},
    };
    ExpectEachEditFails(*text, cases);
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
