// The X-ray tool's bone puzzle played in the real treatment screen: the X-ray tool opens the
// panel, a piece held over the place of its own bone index snaps in (and over any other does not),
// a piece let go elsewhere flies back unless it was let go within 2 units of where it lay, and the
// last match finishes the puzzle once (the tooth heals, the complaint is reported, the tool is given
// back); the treatment ends when the panel is closed.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/DentistPanelFixture.h"
#include "dentist/BonePuzzle.h"
#include "dentist/HoldItemOverItem.h"
#include "dentist/ItemDragScript.h"
#include "dentist/LevelManager.h"
#include "game/DentistAutoPlayer.h"
#include "game/PointerHand.h"
#include "platform/Animator.h"
#include "platform/AudioManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"

namespace {

using DentistGame::BonePartScript;
using DentistGame::BonePuzzleManager;
using DentistGame::LevelManager;
using engine::GameObject;

int CountLogged(std::string_view line) {
    int n = 0;
    for (const engine::LogEntry& e : engine::Log::Captured()) n += e.text == line ? 1 : 0;
    return n;
}

class BonePuzzleTest : public testing_support::DentistPanelTest {
protected:
    void SetUp() override {
        engine::Log::StartCapture();
        DentistPanelTest::SetUp();
    }
    void TearDown() override {
        DentistPanelTest::TearDown();
        engine::Log::StopCapture();
    }

    // The treatment of complaint 9 up to its open puzzle: the automatic player opens the mouth and
    // drops the X-ray tool on the cracked tooth, then the test takes the pointer (before its hand
    // turns to the pieces).
    BonePuzzleManager* OpenPanel() {
        OpenWithAutoPlayer(
            LevelManager::T_XRay, 5,
            [](const DentistAutoPlayer& autoHand) {
                BonePuzzleManager* gm = BonePuzzleManager::bonePuzzleManager();
                return gm && gm->gameObject()->activeInHierarchy() && !autoHand.hand().held();
            },
            "the X-ray tool's puzzle");
        EXPECT_TRUE(BonePuzzleManager::bonePuzzleManager()->gameStarted);
        EXPECT_EQ(BonePuzzleManager::points(), 0);
        return BonePuzzleManager::bonePuzzleManager();
    }
    static std::vector<BonePartScript*> Parts(BonePuzzleManager* gm, bool pieces) {
        std::vector<BonePartScript*> all, out;
        gm->gameObject()->GetComponentsInChildren(all);
        for (BonePartScript* p : all)
            if (p->part == pieces) out.push_back(p);
        return out;
    }
    static BonePartScript* PlaceOf(BonePuzzleManager* gm, int index, bool same) {
        for (BonePartScript* p : Parts(gm, false))
            if ((p->boneIndex == index) == same) return p;
        return nullptr;
    }
    static glm::vec2 At(GameObject* go) {
        glm::vec2 at{0.0f};
        EXPECT_TRUE(PointerHand::ScreenCentre(go, at)) << go->name();
        return at;
    }
    // Presses on the piece and carries it to `to` (screen pixels), holding it there a moment.
    void Carry(BonePartScript* piece, glm::vec2 to) {
        hand.JumpTo(At(piece->gameObject()));
        Step();
        hand.Press();
        Step(2);
        ASSERT_TRUE(piece->holdingThisPart || piece->boneMatched) << piece->gameObject()->name() << " was not taken";
        // In small moves, as a finger goes: the piece trails the pointer.
        const glm::vec2 from = hand.position();
        for (int i = 1; i <= 20; ++i) {
            hand.JumpTo(from + (to - from) * (static_cast<float>(i) / 20.0f));
            Step();
        }
        Step(40);
    }
    void LetGo() {
        hand.Release();
        Step();
    }
    static float Scale() { return DentistGame::CanvasScaleOf(BonePuzzleManager::bonePuzzleManager()->gameObject()); }
};

// The X-ray viewer's window shows the X-ray picture of the mouth laid exactly over the mouth,
// wherever the tool is: resting in the bar, or carried over the teeth.
TEST_F(BonePuzzleTest, TheViewersPictureStaysOverTheMouthWhileTheToolMoves) {
    StartTreatment(LevelManager::T_XRay, 5);
    auto* autoHand = GameObject::Create("Hand")->AddComponent<DentistAutoPlayer>();
    ASSERT_TRUE(StepUntil([] { return LevelManager::levelManager() && LevelManager::levelManager()->mouthOpen(); }, 60 * 20));
    GameObject* xray = GameObject::Find("XRay");
    GameObject* mouth = GameObject::Find("Injuries");
    ASSERT_NE(xray, nullptr);
    ASSERT_NE(mouth, nullptr);
    auto* drag = GameObject::Find("Item9")->GetComponent<DentistGame::ItemDragScript>();
    int carried = 0;
    for (int i = 0; i < 60 * 20 && !BonePuzzleManager::bonePuzzleManager(); ++i) {
        Step();
        if (drag->isHoldingItem) ++carried;
        EXPECT_LT(glm::distance(At(xray), At(mouth)), 1.0f) << "frame " << i << (drag->isHoldingItem ? ", carried" : ", resting");
    }
    EXPECT_GT(carried, 10) << "the tool was never carried";
    GameObject::Destroy(autoHand->gameObject());
}

// Where a held piece goes and what happens there, and when it is let go.
TEST_F(BonePuzzleTest, APieceSnapsOnlyIntoThePlaceOfItsIndexAndFliesBackFromAnywhereElse) {
    BonePuzzleManager* gm = OpenPanel();
    ASSERT_NE(gm, nullptr);
    enum class Over { itsPlace, anotherPlace, anotherPiece, theFilm };
    struct Case {
        const char* what;
        Over over;
        bool snaps;
    };
    const Case cases[] = {
        {"a place of another bone index", Over::anotherPlace, false},
        {"another piece lying in the tray", Over::anotherPiece, false},
        {"the bare film", Over::theFilm, false},
        {"the place of its own index", Over::itsPlace, true},
    };
    std::vector<BonePartScript*> pieces = Parts(gm, true);
    ASSERT_GE(pieces.size(), 2u);
    BonePartScript* piece = pieces[0];
    BonePartScript* other = pieces[1];
    const glm::vec3 start = piece->startPosition;
    auto* audio = dynamic_cast<engine::SilentAudioBackend*>(&engine::AudioController::Backend());
    ASSERT_NE(audio, nullptr);
    int points = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int sounds = audio->StartCount("BoneMatchedSound");
        glm::vec2 to{0.0f};
        switch (c.over) {
            case Over::itsPlace: to = At(PlaceOf(gm, piece->boneIndex, true)->gameObject()); break;
            case Over::anotherPlace: to = At(PlaceOf(gm, piece->boneIndex, false)->gameObject()); break;
            case Over::anotherPiece: to = At(other->gameObject()); break;
            // Between the tooth and the tray, where nothing lies.
            case Over::theFilm: to = At(gm->gameObject()) + glm::vec2(80.0f, 120.0f) * Scale(); break;
        }
        Carry(piece, to);
        // The match is made while the piece is held.
        EXPECT_EQ(piece->boneMatched, c.snaps);
        points += c.snaps ? 1 : 0;
        EXPECT_EQ(BonePuzzleManager::points(), points);
        EXPECT_EQ(audio->StartCount("BoneMatchedSound"), sounds + (c.snaps ? 1 : 0));
        LetGo();
        Step(90);
        if (c.snaps) {
            const glm::vec3 place = PlaceOf(gm, piece->boneIndex, true)->transform()->localPosition();
            EXPECT_NEAR(piece->transform()->localPosition().x, place.x, 0.02f);
            EXPECT_NEAR(piece->transform()->localPosition().y, place.y, 0.02f);
            EXPECT_FALSE(piece->smallImageObject->activeSelf()) << "the dot of a placed piece hides";
            EXPECT_TRUE(PlaceOf(gm, piece->boneIndex, true)->GetComponent<engine::Animator>()->stateChanges() > 1u);
        } else {
            EXPECT_FALSE(piece->moving());
            EXPECT_EQ(piece->transform()->localPosition(), start) << "back where it lay";
            EXPECT_TRUE(piece->smallImageObject->activeSelf());
        }
    }
    // A placed piece stays: taken again it does not move, and let go it does not fly back.
    const glm::vec3 placed = piece->transform()->localPosition();
    Carry(piece, At(other->gameObject()));
    LetGo();
    Step(60);
    EXPECT_EQ(piece->transform()->localPosition(), placed);
    EXPECT_EQ(BonePuzzleManager::points(), 1);
    EXPECT_FALSE(gm->completed());
}

// Let go within 2 units of where it lay, a piece stays there; any farther, it flies back.
TEST_F(BonePuzzleTest, APieceLetGoNearItsStartStaysWhereItIs) {
    BonePuzzleManager* gm = OpenPanel();
    ASSERT_NE(gm, nullptr);
    struct Case {
        float units;
        bool staysAway;
    };
    // The one that stays away comes last: each carry starts from where the piece lies.
    const Case cases[] = {{40.0f, false}, {6.0f, false}, {1.5f, true}};
    BonePartScript* piece = Parts(gm, true)[0];
    const glm::vec3 start = piece->startPosition;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        Carry(piece, At(piece->gameObject()) + glm::vec2(c.units, 0.0f) * Scale());
        const glm::vec3 held = piece->transform()->localPosition();
        EXPECT_NEAR(glm::distance(held, start), c.units, 0.05f);
        LetGo();
        Step(90);
        if (c.staysAway) EXPECT_EQ(piece->transform()->localPosition(), held);
        else EXPECT_EQ(piece->transform()->localPosition(), start);
        EXPECT_FALSE(piece->boneMatched);
    }
}

// The last match finishes the puzzle once, at the end of its frame: the tooth heals, the X-ray
// tool's spot is done and the complaint reported, the tool is the player's again, and the
// treatment ends only when the panel is closed.
TEST_F(BonePuzzleTest, TheLastMatchFinishesThePuzzleOnceAndClosingItEndsTheTreatment) {
    BonePuzzleManager* gm = OpenPanel();
    ASSERT_NE(gm, nullptr);
    LevelManager* lm = LevelManager::levelManager();
    DentistGame::HoldItemOverItem* xray = gm->rendgenItem.get();
    ASSERT_NE(xray, nullptr);
    auto* xrayDrag = xray->gameObject()->GetComponent<DentistGame::ItemDragScript>();
    EXPECT_FALSE(xrayDrag->enabled()) << "the tools freeze while the panel is open";
    std::vector<BonePartScript*> pieces = Parts(gm, true);
    ASSERT_EQ(static_cast<int>(pieces.size()), gm->maxPoints);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        Carry(pieces[i], At(PlaceOf(gm, pieces[i]->boneIndex, true)->gameObject()));
        ASSERT_TRUE(pieces[i]->boneMatched) << i;
        EXPECT_EQ(gm->completed(), i + 1 == pieces.size()) << i;
        LetGo();
    }
    EXPECT_EQ(CountLogged("Game finished points!"), 1);
    EXPECT_FALSE(gm->closeButton->interactable()) << "not while the tooth heals";
    Step(90);
    EXPECT_TRUE(gm->brokenToothAnimator->IsInState("ToothHealed") || gm->brokenToothAnimator->IsInState("ToothFixed"));
    EXPECT_TRUE(xray->CheckIfAllItemsAreFinished());
    EXPECT_TRUE(lm->projectData[LevelManager::T_XRay].isDone);
    EXPECT_FALSE(lm->projectData[LevelManager::T_XRay].detail["BonesPuzzleGame"]) << "the panel is still open";
    EXPECT_EQ(lm->phaseQuestsCompleted, std::vector<int>{1});
    EXPECT_TRUE(xray->finishedUsingItemMarkHolder->activeSelf());
    EXPECT_TRUE(gm->closeButtonFinishedAnimationHolder->activeSelf());
    EXPECT_TRUE(xrayDrag->enabled());
    EXPECT_TRUE(gm->closeButton->interactable());
    EXPECT_EQ(CountLogged("完成，打勾"), 1);
    EXPECT_EQ(CountLogged("Game finished!"), 1);
    EXPECT_EQ(CountLogged("Game finished points!"), 1);
    Step(60);
    EXPECT_FALSE(lm->leaving());

    Tap(gm->closeButton->gameObject());
    ASSERT_TRUE(StepUntil([&] { return result.has_value(); }, 60 * 20));
    EXPECT_TRUE(*result);
}

// Closed before it is done, the panel gives the tools back; the X-ray tool opens it again on the
// cracked tooth, and it goes on with the pieces already placed.
TEST_F(BonePuzzleTest, ClosedEarlyThePanelGivesTheToolsBackAndReopensAsItWasLeft) {
    BonePuzzleManager* gm = OpenPanel();
    ASSERT_NE(gm, nullptr);
    BonePartScript* piece = Parts(gm, true)[0];
    Carry(piece, At(PlaceOf(gm, piece->boneIndex, true)->gameObject()));
    LetGo();
    Step(60);
    const glm::vec3 placed = piece->transform()->localPosition();
    Tap(gm->closeButton->gameObject());
    Step(40);
    ASSERT_FALSE(gm->gameObject()->activeInHierarchy());
    DentistGame::HoldItemOverItem* xray = gm->rendgenItem.get();
    auto* xrayDrag = xray->gameObject()->GetComponent<DentistGame::ItemDragScript>();
    EXPECT_TRUE(xrayDrag->enabled()) << "the X-ray tool is frozen for good";
    EXPECT_FALSE(xray->CheckIfAllItemsAreFinished());
    EXPECT_FALSE(LevelManager::levelManager()->leaving());

    auto* autoHand = GameObject::Create("Hand")->AddComponent<DentistAutoPlayer>();
    ASSERT_TRUE(StepUntil([&] { return gm->gameObject()->activeInHierarchy() && !autoHand->hand().held(); }, 60 * 20));
    GameObject::Destroy(autoHand->gameObject());
    Step(30);
    EXPECT_TRUE(piece->boneMatched);
    EXPECT_EQ(piece->transform()->localPosition(), placed);
    EXPECT_EQ(BonePuzzleManager::points(), 1);
}

}  // namespace
