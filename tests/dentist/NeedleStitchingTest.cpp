// The needle's stitching panel played in the real treatment screen (complaint 20): a stitch only
// for a pass from a thread's start point to its end point, a needle that lags far behind the
// finger sews nothing, three stitches close the wound once, each wound opens turned to its own
// angle, and the treatment ends only once every wound is closed, the panel is shut and the
// blood-pressure meter has been used.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/DentistScreenFixture.h"
#include "dentist/BloodPressureGenerator.h"
#include "dentist/HoldItemOverItem.h"
#include "dentist/ItemDragScript.h"
#include "dentist/LevelManager.h"
#include "dentist/NeedleControls.h"
#include "dentist/OrchidMenuManager.h"
#include "dentist/TapingItem.h"
#include "game/DentistAutoPlayer.h"
#include "game/PointerHand.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/CanvasPhysics.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

using DentistGame::HoldItemOverItem;
using DentistGame::LevelManager;
using DentistGame::NeedleControls;
using DentistGame::NeedleScript;
using engine::GameObject;

class NeedleStitchingTest : public testing_support::DentistScreenTest {
protected:
    PointerHand hand;
    DentistAutoPlayer* autoHand = nullptr;

    void StartTreatment(std::uint64_t seed = 3) { DentistScreenTest::StartTreatment(LevelManager::T_Pustule, seed); }
    // The automatic player lances the pustules and carries the needle to the first wound; the test
    // takes the pointer once the panel is open.
    NeedleControls* OpenPanel() {
        StartTreatment();
        autoHand = GameObject::Create("Hand")->AddComponent<DentistAutoPlayer>();
        const bool open = StepUntil([] { return NeedleControls::needleControls() != nullptr; }, 60 * 40);
        EXPECT_TRUE(open) << "the needle never opened its panel; the hand is at " << autoHand->doing();
        GameObject::Destroy(autoHand->gameObject());
        autoHand = nullptr;
        hand.Release();
        Step(20);
        return NeedleControls::needleControls();
    }
    static HoldItemOverItem* Needle() { return GameObject::Find("Needle20")->GetComponent<HoldItemOverItem>(); }
    static GameObject* Point(NeedleControls* panel, int thread, char point) {
        return panel->threads[static_cast<std::size_t>(thread - 1)]->transform()->Find("Collider" + std::to_string(thread) + point)->gameObject();
    }
    static bool Sewn(NeedleControls* panel, int thread) {
        engine::Transform* t = panel->threads[static_cast<std::size_t>(thread - 1)]->transform();
        return t->GetChild(1)->gameObject()->GetComponent<engine::Image>()->enabled();
    }
    static std::string WoundState(NeedleControls* panel) {
        return panel->woundAnimationHolder->GetComponent<engine::Animator>()->currentStateName();
    }
    // The needle's point passes over thread points, named "11" (thread 1's start) to "32".
    static void Pass(NeedleControls* panel, const std::vector<std::string>& points) {
        auto* script = panel->needle->GetComponent<NeedleScript>();
        for (const std::string& p : points) script->OnTriggerEnter(Point(panel, p[0] - '0', p[1]));
    }
    void PressAt(GameObject* go) {
        glm::vec2 at;
        ASSERT_TRUE(PointerHand::ScreenCentre(go, at));
        hand.JumpTo(at);
        Step();
        hand.Press();
        Step();
    }
    static glm::vec2 Centre(GameObject* go) {
        glm::vec2 at{0.0f};
        PointerHand::ScreenCentre(go, at);
        return at;
    }
    void Tap(GameObject* go) {
        PressAt(go);
        hand.Release();
        Step();
    }
};

struct Passes {
    std::vector<std::string> points;
    std::set<int> sewn;
};

// Which passes make a stitch: only a thread's start point and then its own end point, each thread
// once; an end point without its start just before does nothing (and leaves a start passed).
TEST_F(NeedleStitchingTest, AStitchIsAPassFromAThreadsStartToItsOwnEnd) {
    NeedleControls* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->threads.size(), 3u);
    const std::vector<Passes> cases = {
        {{"11", "12"}, {1}},
        {{"12", "11"}, {}},
        {{"11", "22"}, {}},
        {{"21", "22", "22"}, {2}},
        {{"11", "21", "12"}, {}},
        {{"11", "22", "12"}, {1}},
        {{"31", "32", "31", "32"}, {3}},
        {{"11", "12", "21", "22"}, {1, 2}},
    };
    for (const Passes& c : cases) {
        std::string seq;
        for (const auto& p : c.points) seq += p + " ";
        SCOPED_TRACE(seq);
        panel->StartGame();
        Pass(panel, c.points);
        EXPECT_EQ(panel->threadsPatched, static_cast<int>(c.sewn.size()));
        for (int t = 1; t <= 3; ++t) EXPECT_EQ(Sewn(panel, t), c.sewn.count(t) == 1) << "thread " << t;
        EXPECT_EQ(WoundState(panel), c.sewn.empty() ? "Empty" : c.sewn.size() == 1 ? "FirstStich" : "SecondStich");
    }
}

// Through the pointer: the needle's point follows a finger held on the panel; led slowly from a
// thread's start point to its end point it sews, but a quick swipe across the thread (the needle
// far behind the finger) sews nothing, and neither does the slow pass the wrong way.
TEST_F(NeedleStitchingTest, TheNeedleSewsOnlyWhenItKeepsUpWithTheFinger) {
    NeedleControls* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    GameObject* needle = panel->needle.get();
    auto* point = needle->GetComponent<engine::RectCollider2D>();
    auto lead = [&](glm::vec2 to, float speed) {
        for (int i = 0; i < 400 && !hand.MoveTowards(to, speed); ++i) Step();
        Step(30);  // the needle catches up
    };
    const float k = DentistGame::CanvasScaleOf(needle);

    const glm::vec2 a = Centre(Point(panel, 1, '1')), b = Centre(Point(panel, 1, '2'));
    // The wrong way, slowly: from thread 1's end point to its start point.
    PressAt(Point(panel, 1, '2'));
    EXPECT_TRUE(panel->holdingMouseDown);
    lead(a, 3.0f * k);
    EXPECT_LT(glm::distance(Centre(needle), a), 4.0f * k) << "the needle went with the finger";
    EXPECT_FALSE(Sewn(panel, 1));
    // A swipe from the start point, in one frame to well beyond the end point.
    hand.JumpTo(b + (b - a) * 1.5f);
    Step();
    EXPECT_FALSE(point->enabled()) << "a needle far behind the finger does not touch";
    Step(40);
    EXPECT_FALSE(Sewn(panel, 1));
    hand.Release();
    Step();
    EXPECT_FALSE(panel->holdingMouseDown);
    // And the right way, at a pace the needle keeps.
    PressAt(Point(panel, 1, '1'));
    lead(a, 3.0f * k);
    EXPECT_TRUE(point->enabled());
    lead(b, 3.0f * k);
    EXPECT_TRUE(Sewn(panel, 1));
    EXPECT_EQ(panel->threadsPatched, 1);
    hand.Release();
    Step();
}

// The third stitch closes the wound once: "ThirdStich", the needle's wound done and shown sewn in
// the mouth, the close button; more passes (or a second completion) change nothing. The first of
// several wounds is no quest yet; the last counts the treatment's quest once and reports the
// complaint.
TEST_F(NeedleStitchingTest, TheThirdStitchClosesTheWoundOnce) {
    NeedleControls* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    HoldItemOverItem* needle = Needle();
    ASSERT_GE(needle->targetItems.size(), 2u);
    LevelManager* lm = LevelManager::levelManager();
    const int questsBefore = lm->phaseQuestsCompleted[0];
    GameObject* wound = needle->activeTargetObject.get();
    const int index = needle->IndexOfTarget(wound);
    ASSERT_EQ(index, 0);
    GameObject* close = panel->closeButtonFinishedAnimationHolder.get();
    EXPECT_FALSE(close->activeSelf());

    Pass(panel, {"11", "12", "21", "22"});
    EXPECT_FALSE(panel->completing());
    Pass(panel, {"31", "32"});
    EXPECT_EQ(WoundState(panel), "ThirdStich");
    EXPECT_TRUE(panel->completing());
    Step(20);
    EXPECT_TRUE(close->activeInHierarchy());
    EXPECT_TRUE(needle->itemsDone[0]);
    EXPECT_FALSE(needle->CheckIfAllItemsAreFinished());
    engine::Transform* looks = wound->transform()->Find("WoundLooks");
    ASSERT_NE(looks, nullptr);
    EXPECT_FALSE(looks->GetChild(0)->gameObject()->GetComponent<engine::Image>()->enabled()) << "still open";
    EXPECT_TRUE(looks->GetChild(1)->gameObject()->GetComponent<engine::Image>()->enabled()) << "not shown stitched";
    EXPECT_EQ(lm->phaseQuestsCompleted[0], questsBefore);
    EXPECT_FALSE(lm->projectData[LevelManager::T_Pustule].isDone);

    // The last wound (the others closed meanwhile), reopened on the same panel.
    Tap(close);
    ASSERT_TRUE(StepUntil([] { return NeedleControls::needleControls() == nullptr; }, 60));
    for (std::size_t i = 2; i < needle->targetItems.size(); ++i) needle->MarkTargetFinished(static_cast<int>(i));
    needle->activeTargetObject = needle->targetItems[1];
    lm->menuManager->ShowPopUpMenu(panel->gameObject());
    ASSERT_EQ(NeedleControls::needleControls(), panel);
    Pass(panel, {"11", "12", "21", "22", "31", "32", "31", "32"});
    panel->GameCompleted();
    EXPECT_EQ(panel->threadsPatched, 3);
    Step(20);
    EXPECT_TRUE(needle->CheckIfAllItemsAreFinished());
    EXPECT_EQ(lm->phaseQuestsCompleted[0], questsBefore + 1);
    EXPECT_TRUE(lm->projectData[LevelManager::T_Pustule].isDone);
    EXPECT_TRUE(needle->finishedUsingItemMarkHolder->activeSelf()) << "the needle shows no check mark";
}

// Each wound opens the panel turned to its own angle, drawn once for the panel between -30 and
// 29 degrees, the needle turned half round from it. Shut at once after the last wound is closed,
// the panel leaves no tool frozen (the meter is still to be used).
TEST_F(NeedleStitchingTest, EachWoundOpensTurnedToItsOwnAngle) {
    NeedleControls* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    HoldItemOverItem* needle = Needle();
    ASSERT_TRUE(panel->anglesDrawn());
    for (int angle : {panel->woundAngle1, panel->woundAngle2}) {
        EXPECT_GE(angle, -30);
        EXPECT_LE(angle, 29);
    }
    auto turned = [&](int angle) {
        engine::Transform* group = panel->woundAnimationHolder->transform()->parent();
        EXPECT_NEAR(group->localEulerAngles().z, static_cast<float>(angle), 1e-3f);
        EXPECT_NEAR(panel->needle->transform()->localEulerAngles().z, static_cast<float>(angle) + 180.0f, 1e-3f);
    };
    ASSERT_EQ(needle->IndexOfTarget(needle->activeTargetObject.get()), 0);
    turned(panel->woundAngle1);
    const int first = panel->woundAngle1, second = panel->woundAngle2;
    auto sewAndShut = [&] {
        Pass(panel, {"11", "12", "21", "22", "31", "32"});
        ASSERT_TRUE(StepUntil([&] { return panel->closeButtonFinishedAnimationHolder->activeInHierarchy(); }, 60));
        Tap(panel->closeButtonFinishedAnimationHolder.get());
        ASSERT_TRUE(StepUntil([] { return NeedleControls::needleControls() == nullptr; }, 60));
    };
    sewAndShut();

    // The second wound, as the needle opens it, and the last.
    for (std::size_t i = 2; i < needle->targetItems.size(); ++i) needle->MarkTargetFinished(static_cast<int>(i));
    // As the needle dropped on it opens it: the panel shows and every tool freezes.
    needle->activeTargetObject = needle->targetItems[1];
    LevelManager::levelManager()->menuManager->ShowPopUpMenu(panel->gameObject());
    needle->DisableMovementAfter(0.4f);
    Step(30);
    ASSERT_FALSE(GameObject::Find("PressureMeter")->GetComponent<DentistGame::ItemDragScript>()->enabled());
    ASSERT_EQ(NeedleControls::needleControls(), panel);
    EXPECT_EQ(panel->threadsPatched, 0);
    EXPECT_FALSE(Sewn(panel, 1));
    EXPECT_EQ(WoundState(panel), "Empty");
    turned(second);
    EXPECT_EQ(panel->woundAngle1, first);
    sewAndShut();
    Step(90);
    for (const char* name : {"Item20", "Needle20", "PressureMeter"})
        EXPECT_TRUE(GameObject::Find(name)->GetComponent<DentistGame::ItemDragScript>()->enabled()) << name << " stays frozen";
}

// The group's three tools are the phase's three quests, and the complaint is treated only when all
// are done: the meter used first (its readings change while it is tapped on the arm and stay on
// the last after the taps) ends nothing; the last wound closed reports the complaint, but the
// treatment still waits for the panel to be shut.
TEST_F(NeedleStitchingTest, TheTreatmentEndsOnlyWithTheMeterUsedAndThePanelShut) {
    StartTreatment(5);
    LevelManager* lm = LevelManager::levelManager();
    EXPECT_EQ(lm->phaseQuests, std::vector<int>{3});
    ASSERT_EQ(lm->projectData.count(LevelManager::T_Pustule), 1u);
    EXPECT_FALSE(lm->projectData[LevelManager::T_Pustule].detail.at("PressureMeter"));
    Tap(GameObject::Find("OpenMouthButton"));
    ASSERT_TRUE(StepUntil([&] { return lm->mouthOpen(); }, 300));

    // The meter onto the patient's arm, by the pointer.
    GameObject* meter = GameObject::Find("PressureMeter");
    auto* taping = meter->GetComponent<DentistGame::TapingItem>();
    auto* bp = meter->GetComponent<DentistGame::BloodPressureGenerator>();
    engine::Text* readout = bp->bloodPressureText.get();
    const std::string idle = readout->text();
    PressAt(meter);
    GameObject* arm = taping->targetItems.at(0).get();
    for (int i = 0; i < 300 && !taping->readyForTapping; ++i) {
        hand.MoveTowards(Centre(arm), 20.0f);
        Step();
    }
    ASSERT_TRUE(taping->readyForTapping);
    hand.Release();
    Step();
    EXPECT_EQ(readout->text(), idle) << "no reading before a tap";
    std::set<std::string> seen;
    for (int tap = 0; tap < taping->tapsNeeded; ++tap) {
        ASSERT_TRUE(StepUntil([&] { return taping->canTap; }, 120));
        Tap(meter);
        for (int f = 0; f < 45; ++f) {
            Step();
            seen.insert(readout->text());
        }
    }
    EXPECT_GT(seen.size(), 10u) << "the readings did not change while the meter was tapped";
    ASSERT_TRUE(StepUntil([&] { return !bp->changing(); }, 120));
    const std::string last = readout->text();
    EXPECT_EQ(last, DentistGame::BloodPressureGenerator::Format(bp->upperPressure, bp->lowerPressure, bp->heartRate));
    Step(90);
    EXPECT_EQ(readout->text(), last) << "the last reading stays";
    EXPECT_TRUE(lm->projectData[LevelManager::T_Pustule].detail.at("PressureMeter"));
    EXPECT_EQ(lm->phaseQuestsCompleted, std::vector<int>{1});
    EXPECT_FALSE(lm->leaving());

    // The rest by the automatic player, held at the last wound's close button.
    autoHand = GameObject::Create("Hand")->AddComponent<DentistAutoPlayer>();
    HoldItemOverItem* needle = Needle();
    ASSERT_TRUE(StepUntil([&] { return needle->prepared() && needle->CheckIfAllItemsAreFinished(); }, 60 * 50))
        << "the hand is at " << autoHand->doing();
    autoHand->set_enabled(false);
    hand.Release();
    EXPECT_TRUE(lm->projectData[LevelManager::T_Pustule].isDone);
    EXPECT_EQ(lm->phaseQuestsCompleted, std::vector<int>{3});
    EXPECT_TRUE(lm->CheckIfPhaseIsFinished());
    Step(120);
    EXPECT_FALSE(lm->leaving()) << "the panel is still open";
    NeedleControls* panel = NeedleControls::needleControls();
    ASSERT_NE(panel, nullptr);
    Tap(panel->closeButtonFinishedAnimationHolder.get());
    ASSERT_TRUE(StepUntil([&] { return result.has_value(); }, 60 * 20));
    EXPECT_TRUE(*result);
}

}  // namespace
