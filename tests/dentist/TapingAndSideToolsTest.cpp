// The taping tool, the side tools, the dressing tool and the X-ray viewer frame on their own:
// taps counted and paced, every other tool frozen while one works, the dressing tool's
// prerequisites, the bones picture held still on the screen.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "EngineFixture.h"
#include "dentist/DentistScene.h"
#include "dentist/DentistSceneData.h"
#include "framework/MessageSystem.h"
#include "platform/Resources.h"
#include "dentist/HoldItemOverItem.h"
#include "dentist/ItemDragScript.h"
#include "dentist/LevelManager.h"
#include "dentist/SideTools.h"
#include "dentist/TapingItem.h"
#include "dentist/VideoItem.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace {

using namespace DentistGame;
using engine::GameObject;

// Tests the tools one by one on small hand-made objects, then a taping tool that comes from scene
// data. The fixtures build a bar of sibling tools and play the player's part by calling pointer
// and trigger handlers. The usual path is a grab, a touch on the target, frames until the tool has
// flown there or worked, and then a look at which tools are frozen, thawed or on their way home.
// Set-up order matters: targets and counts come before the draw of spots. The data tests change
// the shipped scene in memory, parse it and build the screen from the result.
engine::AnimatorState State(std::string name) { return engine::AnimatorState{std::move(name), 0.3f, true, {}, {}}; }

// Common ground for the tool tests: one bar, a second tool in it whose drag script shows whether
// the bar is frozen, and helpers that stand in for the event system.
class ToolsTest : public testing_support::EngineTest {
protected:
    GameObject* tools = nullptr;  // the bar's tools are siblings
    GameObject* other = nullptr;  // another tool of the bar
    engine::PointerEventData pointer{};

    void SetUp() override {
        EngineTest::SetUp();
        // The flag is static, so it is cleared before as well as after each test; a dressing in
        // one test would otherwise count in the next.
        LevelManager::set_allItemsDone(false);
        // The bar has to exist before the first Tool call, which hangs the new object under it.
        tools = GameObject::Create("Tools");
        other = Tool("Other");
        other->AddComponent<HoldItemOverItem>();
    }
    void TearDown() override {
        LevelManager::set_allItemsDone(false);
        EngineTest::TearDown();
    }
    // The tool gets its parent before its drag script, so the script is added to an object that
    // already hangs in the bar.
    GameObject* Tool(const std::string& name) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(tools->transform(), false);
        go->AddComponent<ItemDragScript>();
        return go;
    }
    // The object's own behaviours, in the order they were added (as the event system calls them).
    static std::vector<engine::Behaviour*> Behaviours(GameObject* go) {
        // The search returns the behaviours of children as well; only those sitting on the object
        // itself are kept, in the order found.
        std::vector<engine::Behaviour*> all, own;
        go->GetComponentsInChildren(all, true);
        for (auto* b : all)
            if (b->gameObject() == go) own.push_back(b);
        return own;
    }
    static ItemDragScript* Drag(GameObject* go) { return go->GetComponent<ItemDragScript>(); }
    // The list is gathered once, but each behaviour is asked whether it is enabled just before its
    // call. With the drag script frozen, a grab still reaches the taping tool, and that is how the
    // tests tap.
    void Grab(GameObject* go) {
        for (auto* h : Behaviours(go))
            if (auto* p = dynamic_cast<engine::IPointerDownHandler*>(h); p && h->isActiveAndEnabled()) p->OnPointerDown(pointer);
    }
    // The counterpart of Grab. A disabled drag script does not hear the release, so a test that
    // wants it to must call the script directly.
    void Release(GameObject* go) {
        for (auto* h : Behaviours(go))
            if (auto* p = dynamic_cast<engine::IPointerUpHandler*>(h); p && h->isActiveAndEnabled()) p->OnPointerUp(pointer);
    }
};

// Plain pointers to one built tool and the spot it drew. They own nothing and are good only while
// the test's world stands.
struct Taping {
    GameObject* go;
    TapingItem* tool;
    engine::Animator* anim;
    GameObject* spot;
};

class TapingTest : public ToolsTest {
protected:
    // Makes a hammer that needs the given number of taps on each spot. All the spots made are also
    // drawn, because the least and greatest counts both equal their number.
    Taping Make(int taps, int spots = 1) {
        GameObject* go = Tool("Hammer");
        auto* t = go->AddComponent<TapingItem>();
        auto* a = go->AddComponent<engine::Animator>();
        // The final state's name begins with the tool's own name, as the hand-made states for
        // idling and tapping do. The last tap of a spot plays it instead of the ordinary tap.
        for (const char* s : {"HammerIdle", "HammerTap", "HammerTapingFinal"}) a->AddState(State(s));
        a->set_defaultState("HammerIdle");
        t->anim = a;
        t->animationName = "HammerTap";
        t->tapsNeeded = taps;
        t->tutorialObjectHolder = GameObject::Create("HintBoard");
        t->tappingAnimationHolder = GameObject::Create("TapHint");
        GameObject* first = nullptr;
        for (int i = 0; i < spots; ++i) {
            GameObject* s = GameObject::Create("Spot" + std::to_string(i));
            // Spots lie 40 apart, at x = 300, 340 and so on, away from the tool's own place, so
            // the flight to a spot is a real move.
            s->transform()->set_position(glm::vec3(300.0f + 40.0f * i, 200.0f, 0.0f));
            t->allTargetItems.push_back(s);
            if (!first) first = s;
        }
        t->targetItemsCountMin = t->targetItemsCountMax = spots;
        // Draws the spots, so it runs only after the targets and both counts are set; the tool
        // works on targetItems, which is filled here.
        t->SetItemAwake();
        return {go, t, a, t->targetItems.front().get()};
    }
    // A treatment under way (the tools thaw through it), with the bar as its inner holder.
    LevelManager* Treatment() {
        auto* lm = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
        lm->treatmentTable = {13};
        lm->DOStartGame(nullptr);
        // The thaw at the end of the taps goes through the level manager's holders, so the bar has
        // to be registered with it.
        lm->innerItemsHolder = tools;
        return lm;
    }
    // Grabbed and dropped onto its spot: it flies there and waits for taps.
    void Settle(const Taping& h) {
        Grab(h.go);
        ASSERT_TRUE(Drag(h.go)->isHoldingItem);
        // The touch stands in for physics and goes to the taping tool alone. The tool must be held
        // at that moment, which the check before it makes sure of.
        h.tool->OnTriggerEnter(h.spot);
        FramesUntil([&] { return h.tool->readyForTapping; }, 600);
        // An ASSERT in a helper returns only from the helper. The calling test goes on, and its
        // own checks then fail too.
        ASSERT_TRUE(h.tool->readyForTapping);
    }
};

TEST_F(TapingTest, EachTapCountsOnceItsAnimationHasRunAndTheLastTapFinishesTheSpot) {
    Taping h = Make(3);
    Settle(h);
    // On the spot, every tool is frozen, this one too: it neither follows nor flies home.
    EXPECT_FALSE(Drag(other)->enabled());
    EXPECT_FALSE(Drag(h.go)->enabled());
    EXPECT_NEAR(glm::distance(h.go->transform()->position(), h.spot->transform()->position()), 0.0f, 1e-3f);
    EXPECT_TRUE(h.tool->tappingAnimationHolder->activeSelf());

    // Each round starts one tap and tries two more during its animation. The count must still be
    // tap - 1 after 20 frames, and tap after 45, when the 0.7 s have passed. Only the third round
    // marks the spot done.
    for (int tap = 1; tap <= 3; ++tap) {
        Grab(h.go);
        // The state is chosen as the tap begins, before it is counted: on the third tap the count
        // still stands at 2, and the final animation already plays.
        EXPECT_EQ(h.anim->currentStateName(), tap < 3 ? "HammerTap" : "HammerTapingFinal") << "tap " << tap;
        EXPECT_FALSE(h.tool->tappingAnimationHolder->activeSelf());
        Frames(20);  // a third of the tap's time: more taps meanwhile are not counted
        Grab(h.go);
        Grab(h.go);
        EXPECT_EQ(h.tool->tapsOnItem, tap - 1);
        Frames(25);  // past 0.7 s
        EXPECT_EQ(h.tool->tapsOnItem, tap);
        EXPECT_EQ(h.tool->itemsDone[0], tap == 3);
    }
    EXPECT_TRUE(h.tool->CheckIfAllItemsAreFinished());
    EXPECT_FALSE(h.tool->readyForTapping);
    EXPECT_EQ(h.anim->currentStateName(), "HammerIdle");
    // Done: the tools thaw and this one flies home.
    EXPECT_TRUE(Drag(other)->enabled());
    EXPECT_TRUE(Drag(h.go)->enabled());
    EXPECT_FALSE(Drag(h.go)->isHoldingItem);
    EXPECT_TRUE(Drag(h.go)->returningToStartPosition);
    EXPECT_FALSE(h.tool->tutorialObjectHolder->activeSelf());
}

// The end of the taps thaws the tools around, the bar's, its inner holder's and the outer ones,
// but a tool still locked behind a video stays locked; the finished tool's mark shows.
TEST_F(TapingTest, TheLastTapLeavesVideoLockedToolsLockedAndShowsTheDoneMark) {
    Taping h = Make(1);
    LevelManager* lm = Treatment();
    // The tool finds the treatment through this static pointer, so the checks on outer tools mean
    // something only if it leads to this manager.
    ASSERT_EQ(LevelManager::levelManager(), lm);
    // Gives the tool a VideoItem and switches its drag script off by hand, so it starts out
    // frozen, and a thaw that ignored the VideoItem would show.
    auto locked = [&](GameObject* go) {
        go->AddComponent<VideoItem>();
        Drag(go)->set_enabled(false);
        return go;
    };
    GameObject* lockedInBar = locked(Tool("LockedTool"));
    GameObject* outer = GameObject::Create("OuterTool");
    outer->AddComponent<ItemDragScript>();
    GameObject* lockedOuter = GameObject::Create("LockedOuterTool");
    lockedOuter->AddComponent<ItemDragScript>();
    locked(lockedOuter);
    // These two stand outside the bar and are reached only through the manager's list. One is open
    // and one locked, so the same thaw has to treat them differently.
    lm->outerItems = {outer, lockedOuter};
    GameObject* mark = GameObject::Create("DoneMark");
    mark->SetActive(false);
    h.tool->finishedUsingItemMarkHolder = mark;
    Frames(1);

    Settle(h);
    EXPECT_FALSE(Drag(outer)->enabled());
    EXPECT_FALSE(mark->activeSelf());
    Grab(h.go);
    // One tap is enough for this tool, and 45 frames carry it past the end of the tap's animation.
    Frames(45);
    ASSERT_TRUE(h.tool->CheckIfAllItemsAreFinished());
    EXPECT_TRUE(Drag(other)->enabled());
    EXPECT_TRUE(Drag(outer)->enabled());
    EXPECT_FALSE(Drag(lockedInBar)->enabled()) << "a video tool in the bar is not unlocked by the taps' end";
    EXPECT_FALSE(Drag(lockedOuter)->enabled()) << "nor one outside it";
    EXPECT_TRUE(mark->activeSelf()) << "the finished tool shows its mark";
    MessageSystem::Clear();
}

TEST_F(TapingTest, AFinishedToolIsNotGrabbedAndAFinishedSpotIsNotFlownTo) {
    Taping h = Make(1);
    Settle(h);
    Grab(h.go);
    Frames(45);
    ASSERT_TRUE(h.tool->CheckIfAllItemsAreFinished());
    // Its place is taken as home below, so the flight back has to be over first.
    FramesUntil([&] { return !Drag(h.go)->returningToStartPosition; }, 600);
    const glm::vec3 home = h.go->transform()->position();

    // The board is hidden by hand so that the next press could be seen to show it again.
    h.tool->tutorialObjectHolder->SetActive(false);
    h.tool->OnPointerDown(pointer);
    EXPECT_FALSE(h.tool->tutorialObjectHolder->activeSelf()) << "a finished tool shows no hint board";
    Drag(h.go)->isHoldingItem = true;  // even held, touching its finished spot does nothing
    h.tool->OnTriggerEnter(h.spot);
    Drag(h.go)->isHoldingItem = false;
    Frames(30);
    EXPECT_FALSE(h.tool->readyForTapping);
    EXPECT_TRUE(Drag(other)->enabled());
    // An exact comparison on purpose: a finished spot must not pull the tool even a little, so no
    // tolerance is given.
    EXPECT_EQ(h.go->transform()->position(), home);
}

TEST_F(TapingTest, TheHintBoardShowsWhileHeldAndTheDrawKeepsOnlyTheDrawnSpots) {
    GameObject* go = Tool("Hammer");
    auto* t = go->AddComponent<TapingItem>();
    t->tutorialObjectHolder = GameObject::Create("HintBoard");
    t->tutorialObjectHolder->SetActive(false);
    t->buttonsHolder = GameObject::Create("Buttons");
    std::vector<GameObject*> spots;
    for (int i = 0; i < 4; ++i) {
        spots.push_back(GameObject::Create("Spot" + std::to_string(i)));
        t->allTargetItems.push_back(spots.back());
    }
    // With both counts at 1, the draw keeps one spot of the four whichever it picks, so the test
    // does not depend on chance: 4 - 1 = 3 must be gone.
    t->targetItemsCountMin = t->targetItemsCountMax = 1;
    t->SetItemAwake();
    ASSERT_EQ(t->targetItems.size(), 1u);
    int gone = 0;
    for (GameObject* s : spots) gone += s->destroyed() ? 1 : 0;
    EXPECT_EQ(gone, 3);

    Grab(go);
    // The board and the buttons trade places: the grab shows one and hides the other, and the
    // release turns both back.
    EXPECT_TRUE(t->tutorialObjectHolder->activeSelf());
    EXPECT_FALSE(t->buttonsHolder->activeSelf());
    Release(go);
    EXPECT_FALSE(t->tutorialObjectHolder->activeSelf());
    EXPECT_TRUE(t->buttonsHolder->activeSelf());
}

TEST_F(TapingTest, PlacedAsTheTreatmentsItemItTakesTheSecondPlaceAndDrawsItsSpots) {
    GameObject* go = Tool("Hammer");
    auto* t = go->AddComponent<TapingItem>();
    for (int i = 0; i < 3; ++i) t->allTargetItems.push_back(GameObject::Create("Spot" + std::to_string(i)));
    auto* lm = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    lm->innerItemsHolder = tools;
    // The list is indexed by item number, so it must reach past 9 before the hammer is put there.
    lm->allItems.resize(27);
    lm->allItems[9] = go;
    lm->thisCharacterItemsIndices = {9};
    // Index 0 picks the first of this treatment's items, number 9. The returned 1 matches the
    // second place, x = 40, and the first place at x = 10 is left unused.
    EXPECT_EQ(lm->SetItemsIndices(0, {glm::vec3(10, -600, 0), glm::vec3(40, -600, 0)}), 1);
    EXPECT_EQ(go->transform()->localPosition(), glm::vec3(40, -600, 0));
    // No counts were set here, so this also checks that the default draw keeps one spot of the
    // three.
    EXPECT_EQ(t->targetItems.size(), 1u);
    EXPECT_EQ(t->itemsDone, std::vector<bool>{false});
    // The start position must move with the tool; otherwise a release would send it to where it
    // stood before it was placed.
    EXPECT_EQ(Drag(go)->startPosition, glm::vec3(40, -600, 0));
    EXPECT_EQ(lm->SetItemsIndices(1, {glm::vec3(0), glm::vec3(0)}), 1) << "past the treatment's items nothing is placed";
}

// While a taping tool works on its spot, the side tools' bar is frozen as the held tools freeze
// it (a person could otherwise take the suction mid-reading), and the taps' end thaws it again.
TEST_F(TapingTest, WhileItWorksTheSideToolsAreFrozenTooAndThawAtTheEnd) {
    Taping h = Make(1);
    LevelManager* lm = Treatment();
    ASSERT_EQ(LevelManager::levelManager(), lm);
    GameObject* bar = GameObject::Create("SideToolsBar");
    GameObject* suction = GameObject::Create("WaterRemovalTool");
    suction->transform()->SetParent(bar->transform(), false);
    suction->AddComponent<ItemDragScript>();
    // The tray is a separate object, outside the bar of held tools, and the freeze reaches it only
    // through this holder.
    lm->sidetoolsHolder = bar;
    Frames(1);
    ASSERT_TRUE(Drag(suction)->enabled());

    Settle(h);
    EXPECT_FALSE(Drag(suction)->enabled()) << "the suction can be grabbed while the tool works";
    EXPECT_FALSE(Drag(other)->enabled());
    Grab(h.go);
    Frames(45);
    ASSERT_TRUE(h.tool->CheckIfAllItemsAreFinished());
    EXPECT_TRUE(Drag(suction)->enabled());
    // The thaw gives the suction its drag script back but must not start a flight: it was never
    // moved, and the hammer's return is the hammer's own affair.
    EXPECT_FALSE(Drag(suction)->returningToStartPosition) << "a side tool flies home on its own";
    MessageSystem::Clear();
}

// Whether `a` is drawn after `b`, over it: later in the walk of the branch the two share.
bool DrawnOver(engine::Transform* a, engine::Transform* b) {
    // Both paths run from the root down to the object, since each parent is put in front. They are
    // equal up to the point where the two branches part.
    std::vector<engine::Transform*> pa, pb;
    for (engine::Transform* t = a; t; t = t->parent()) pa.insert(pa.begin(), t);
    for (engine::Transform* t = b; t; t = t->parent()) pb.insert(pb.begin(), t);
    std::size_t i = 0;
    while (i < pa.size() && i < pb.size() && pa[i] == pb[i]) ++i;
    // With no common root there is no shared drawing order to compare, so neither counts as over
    // the other.
    if (i == 0) return false;
    // One path is the start of the other, so one object is an ancestor. Children are drawn after
    // their parent, hence a is over b when b's path is the one that ran out.
    if (i == pa.size() || i == pb.size()) return i == pb.size();
    // Below the last shared parent the sibling order decides. With the bar second and the injuries
    // first under one layer, a tool in the bar compares 1 > 0 and is drawn over a spot in the
    // injuries.
    return pa[i]->GetSiblingIndex() > pb[i]->GetSiblingIndex();
}

// A grab brings the tool's spots forward over the mouth, and the tool in the hand is drawn over
// them still, held tools and taping tools alike.
TEST_F(ToolsTest, AGrabbedToolIsDrawnOverTheSpotsItsGrabBroughtForward) {
    // A kind is its name and the way to fit it onto a tool. The lambdas below capture nothing, so
    // a plain function pointer can hold them.
    struct Kind {
        const char* name;
        void (*add)(GameObject* tool, GameObject* spot);
    };
    const Kind kinds[] = {
        {"held", [](GameObject* go, GameObject* spot) {
             auto* t = go->AddComponent<HoldItemOverItem>();
             t->allTargetItems.push_back(spot);
             t->targetItemsCountMin = t->targetItemsCountMax = 1;
             t->SetItemAwake();
         }},
        {"taping", [](GameObject* go, GameObject* spot) {
             auto* t = go->AddComponent<TapingItem>();
             t->allTargetItems.push_back(spot);
             t->targetItemsCountMin = t->targetItemsCountMax = 1;
             t->SetItemAwake();
         }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        // The level's layer: the patient's mouth with the spots, the tool bar after it, a tray.
        GameObject* layer = GameObject::Create("LevelLayer");
        GameObject* injuries = GameObject::Create("Injuries");
        injuries->transform()->SetParent(layer->transform(), false);
        GameObject* spot = GameObject::Create("Spot");
        spot->transform()->SetParent(injuries->transform(), false);
        GameObject* bar = GameObject::Create("ItemsHolder");
        bar->transform()->SetParent(layer->transform(), false);
        GameObject* tray = GameObject::Create("SideTray");
        tray->transform()->SetParent(layer->transform(), false);
        GameObject* go = GameObject::Create(std::string("Tool") + k.name);
        go->transform()->SetParent(bar->transform(), false);
        go->AddComponent<ItemDragScript>();
        k.add(go, spot);
        Frames(1);
        // The tool starts out over the spot, by the order of the layer's children alone. The last
        // check after the grab therefore means something only together with the one on the tray.
        ASSERT_TRUE(DrawnOver(go->transform(), spot->transform()));

        Grab(go);
        // The tray is the layer's last child and starts above the spots, so this can come true
        // only if the grab moved them forward.
        EXPECT_TRUE(DrawnOver(spot->transform(), tray->transform())) << "the spots come forward";
        EXPECT_TRUE(DrawnOver(go->transform(), spot->transform())) << "the tool in the hand is drawn under its spot";
        Release(go);
        // Destroying the layer takes the whole tree with it, and the frame after it lets that
        // finish before the next kind builds the same names.
        GameObject::Destroy(layer);
        Frames(1);
    }
}

class SideToolTest : public ToolsTest {};

TEST_F(SideToolTest, WhileItWorksNothingElseMovesTheBarHidesAndAReleaseDoesNotSendItHome) {
    GameObject* side = GameObject::Create("SideTools");
    GameObject* go = GameObject::Create("WaterRemovalTool");
    go->transform()->SetParent(side->transform(), false);
    go->AddComponent<ItemDragScript>();
    auto* a = go->AddComponent<engine::Animator>();
    for (const char* s : {"WaterRemovalToolIdle", "WaterRemovalToolActive"}) a->AddState(State(s));
    a->set_defaultState("WaterRemovalToolIdle");
    auto* tool = go->AddComponent<SideTool>();
    tool->anim = a;
    // One second of work. The 3 frames and then the 70 frames below make 73, past the 60 that a
    // second takes, so the work has ended by the second set of checks.
    tool->activeAnimationLength = 1.0f;
    tool->itemsHolder = tools;
    tool->indicator = GameObject::Create("Ring");
    GameObject* water = GameObject::Create("WaterRemovalPlace");
    // Tool and target hang under different parents, but neither parent is moved, so the tool's
    // local position on arrival can be compared with these numbers directly.
    water->transform()->set_localPosition(glm::vec3(120.0f, -40.0f, 0.0f));
    tool->target = water;
    GameObject* elsewhere = GameObject::Create("Elsewhere");
    GameObject* locked = Tool("LockedTool");
    locked->AddComponent<VideoItem>();
    Frames(1);
    EXPECT_FALSE(tool->indicator->activeSelf());

    Grab(go);
    EXPECT_TRUE(tool->indicator->activeSelf());
    tool->OnTriggerEnter(elsewhere);
    EXPECT_FALSE(tool->doingWork) << "only its own target sets it working";
    tool->OnTriggerEnter(water);
    EXPECT_TRUE(tool->doingWork);
    Frames(3);
    EXPECT_FALSE(tools->activeSelf()) << "the item bar hides while a side tool works";
    EXPECT_FALSE(Drag(other)->enabled());
    EXPECT_FALSE(Drag(go)->enabled());
    EXPECT_EQ(a->currentStateName(), "WaterRemovalToolActive");
    EXPECT_EQ(go->transform()->localPosition(), glm::vec3(120.0f, -40.0f, 0.0f));
    // Called on the script itself because Release would pass over a disabled one. The release must
    // not start the flight home while the tool works.
    Drag(go)->OnPointerUp(pointer);  // a release that reaches it anyway
    EXPECT_FALSE(Drag(go)->returningToStartPosition);

    Frames(70);
    EXPECT_FALSE(tool->doingWork);
    EXPECT_TRUE(tools->activeSelf());
    EXPECT_TRUE(Drag(other)->enabled());
    EXPECT_TRUE(Drag(go)->enabled());
    // This tool hangs in the same bar as the other one, which has just been thawed, so the thaw
    // has to look for the VideoItem and leave it alone.
    EXPECT_FALSE(Drag(locked)->enabled()) << "a video tool is not unlocked by the work's end";
    EXPECT_EQ(a->currentStateName(), "WaterRemovalToolIdle");
    FramesUntil([&] { return !Drag(go)->returningToStartPosition; }, 600);
    // Only x and y are compared, and half a unit is allowed. Home is the local origin, where the
    // tool stood when it was created.
    EXPECT_LT(glm::length(glm::vec2(go->transform()->localPosition())), 0.5f) << "home again";
}

class DressingTest : public ToolsTest {};

TEST_F(DressingTest, ItRefusesBeforeItsTwoPrerequisitesAndThenDressesOnce) {
    // Makes a tool with two unfinished spots that can idle and blink. The idle state carries the
    // tool's own name, which is what the checks below expect it to return to.
    auto prerequisite = [&](const std::string& name) {
        GameObject* go = Tool(name);
        auto* h = go->AddComponent<HoldItemOverItem>();
        auto* a = go->AddComponent<engine::Animator>();
        for (const std::string& s : {name + "Idle", std::string("ItemBlinking")}) a->AddState(State(s));
        a->set_defaultState(name + "Idle");
        h->anim = a;
        h->itemsDone = {false, false};
        return h;
    };
    HoldItemOverItem* first = prerequisite("Cream");
    HoldItemOverItem* second = prerequisite("Plaster");
    GameObject* go = Tool("Clothes");
    auto* dressing = go->AddComponent<DressingItem>();
    dressing->lastTwoItems = {first->gameObject(), second->gameObject()};
    auto* body = GameObject::Create("Character")->AddComponent<engine::Animator>();
    body->AddState(State("CharacterIdle"));
    body->AddState(State("CharacterClothes"));
    body->set_defaultState("CharacterIdle");
    Frames(1);
    dressing->characterAnimator = body;
    // The dressing tool knows its place by this name, so an object of any other name must leave it
    // idle.
    GameObject* place = GameObject::Create(DressingItem::kPlace);
    GameObject* wrong = GameObject::Create("Mouth");

    // Only one of the two is finished, so the refusal must make just the other blink, and the
    // finished one must stay in its idle state.
    first->itemsDone = {true, true};
    dressing->OnTriggerEnter(place);
    EXPECT_FALSE(dressing->alreadyDressed);
    EXPECT_FALSE(LevelManager::allItemsDone());
    EXPECT_EQ(body->currentStateName(), "CharacterIdle");
    EXPECT_EQ(second->anim->currentStateName(), "ItemBlinking") << "the unfinished one blinks";
    EXPECT_EQ(first->anim->currentStateName(), "CreamIdle");
    // Leaving the place ends the reminder: the blinking tool goes back to its own idle state.
    dressing->OnTriggerExit(place);
    EXPECT_EQ(second->anim->currentStateName(), "PlasterIdle");

    second->itemsDone = {true, true};
    dressing->OnTriggerEnter(wrong);
    EXPECT_FALSE(dressing->alreadyDressed) << "only the dressing place dresses";
    dressing->OnTriggerEnter(place);
    EXPECT_TRUE(dressing->alreadyDressed);
    EXPECT_TRUE(LevelManager::allItemsDone());
    EXPECT_EQ(body->currentStateName(), "CharacterClothes");
    // The body is put back to idle by hand, so that a second dressing would show as a change of
    // state.
    body->Play("CharacterIdle");
    dressing->OnTriggerEnter(place);
    EXPECT_EQ(body->currentStateName(), "CharacterIdle") << "dressed once";
}

TEST(RendgenTest, TheBonesStayStillOnTheScreenWhileTheFrameMoves) {
    // This test uses no fixture, so it empties the world itself, before and after.
    engine::Engine::ResetWorld();
    GameObject* holder = GameObject::Create("Viewer");
    // The holder is moved off the origin so that local and world positions differ: the frame at
    // local x = -200 is at -150 in the world. Mixing the two up would then show.
    holder->transform()->set_localPosition(glm::vec3(50.0f, 20.0f, 0.0f));
    GameObject* frame = GameObject::Create("Rendgen");
    frame->transform()->SetParent(holder->transform(), false);
    frame->transform()->set_localPosition(glm::vec3(-200.0f, 0.0f, 0.0f));
    GameObject* bones = GameObject::Create("Bones");
    bones->transform()->SetParent(frame->transform(), false);
    auto* r = frame->AddComponent<Rendgen>();
    r->bonesImage = bones;
    // One frame runs before the reference is taken, so the picture's place is the one the viewer
    // itself has settled on.
    engine::Engine::Frame(1.0f / 60, 1.0f / 60);
    const glm::vec3 still = bones->transform()->position();
    for (glm::vec3 at : {glm::vec3(0.0f), glm::vec3(140.0f, -60.0f, 0.0f), glm::vec3(-320.0f, 90.0f, 0.0f)}) {
        // The bones are a child of the frame and would travel with it: from -200 to 0 they would
        // shift by 200. The frame step that follows gives the viewer its chance to move them back.
        frame->transform()->set_localPosition(at);
        engine::Engine::Frame(1.0f / 60, 1.0f / 60);
        EXPECT_NEAR(glm::distance(bones->transform()->position(), still), 0.0f, 1e-3f) << at.x;
    }
    r->SetStartPosition();
    // The start is the local position the frame had when the viewer first ran, not the last one it
    // was moved to.
    EXPECT_EQ(frame->transform()->localPosition(), glm::vec3(-200.0f, 0.0f, 0.0f));
    engine::Engine::ResetWorld();
}

}  // namespace

// A taping tool as data: its fields are checked, and the screen builds it into its complaint's
// group, where the treatment places it and lets it draw its spots.
namespace tapingdata {

nlohmann::ordered_json Shipped() {
    std::string error;
    auto text = engine::Resources::LoadText(DentistGame::DentistSceneData::kResource, &error);
    EXPECT_TRUE(text) << error;
    return nlohmann::ordered_json::parse(text ? *text : "{}");
}

// Complaint 13's group gains a tapper that seats the brace on the crooked tooth.
nlohmann::ordered_json WithTapper() {
    nlohmann::ordered_json j = Shipped();
    // The new tool goes into the first group by index, so this makes sure that the first group is
    // the one for complaint 13.
    EXPECT_EQ(j["items"][0]["item"], 13);
    // Added at the end, the tapper is tools[1] of this group, after the held tool at tools[0]; the
    // error paths below count on that.
    j["items"][0]["tools"].push_back({{"name", "Tapper13"}, {"sprite", "tool_braces"}, {"kind", "taping"},
                                      {"offset", {140, 0}}, {"size", {110, 110}}, {"targets", {"CrookedSpot"}},
                                      {"countMin", 1}, {"countMax", 1}, {"tapsNeeded", 3}, {"animationName", "Tapper13Tap"}});
    return j;
}

TEST(TapingToolData, ItsFieldsAreCheckedNamingTheField) {
    std::string error;
    auto d = DentistGame::DentistSceneData::Parse(WithTapper().dump(), "scene.json", &error);
    ASSERT_TRUE(d) << error;
    // The tapper is the last tool of its group, so back() finds it, and front() is the held tool
    // that must not count as taping.
    const DentistGame::ToolDef& t = d->item(13)->tools.back();
    EXPECT_TRUE(t.taping);
    EXPECT_EQ(t.tapsNeeded, 3);
    EXPECT_FALSE(d->item(13)->tools.front().taping);

    struct Case {
        const char* what;
        std::function<void(nlohmann::ordered_json&)> change;
        const char* field;
    };
    // Each case breaks one rule of taping data: at least one tap, taps only for a taping tool, a
    // known kind, and no tool required before it.
    const std::vector<Case> cases = {
        {"no taps", [](auto& j) { j["items"][0]["tools"][1]["tapsNeeded"] = 0; }, "items[0].tools[1].tapsNeeded"},
        {"taps for a held tool", [](auto& j) { j["items"][0]["tools"][0]["tapsNeeded"] = 2; }, "items[0].tools[0].tapsNeeded"},
        {"a kind of no tool", [](auto& j) { j["items"][0]["tools"][1]["kind"] = "hammered"; }, "items[0].tools[1].kind"},
        {"a taping tool in a chain", [](auto& j) { j["items"][0]["tools"][1]["requiredTool"] = "Item13"; },
         "items[0].tools[1].requiredTool"},
    };
    for (const Case& c : cases) {
        // The tapper is added anew for every case, so an earlier edit cannot be the reason for a
        // refusal.
        nlohmann::ordered_json j = WithTapper();
        c.change(j);
        EXPECT_FALSE(DentistGame::DentistSceneData::Parse(j.dump(), "scene.json", &error)) << c.what;
        EXPECT_NE(error.find(c.field), std::string::npos) << c.what << ": " << error;
    }
}

// Builds the full screen from the data with the tapper in it, and resets the static complaint and
// the messages after each test.
class TapingToolScreen : public testing_support::EngineTest {
protected:
    void TearDown() override {
        LevelManager::set_forcedComplaint(-1);
        MessageSystem::Clear();
        EngineTest::TearDown();
    }
    static LevelManager* Start(int complaint) {
        std::string error;
        auto d = DentistGame::DentistSceneData::Parse(WithTapper().dump(), "scene.json", &error);
        EXPECT_TRUE(d) << error;
        DentistGame::BuildDentistScene(*d);
        auto* lm = GameObject::Find("LevelManager")->GetComponent<LevelManager>();
        // Forced before the start, since the start decides which complaint's tools are placed and
        // which are removed.
        LevelManager::set_forcedComplaint(complaint);
        const MessageArgs args{MessageValue(true)};
        lm->DOStartGame(&args);
        return lm;
    }
};

TEST_F(TapingToolScreen, TheTreatmentPlacesItsComplaintsTapperAndRemovesTheOthers) {
    Start(13);
    GameObject* go = GameObject::Find("Tapper13");
    ASSERT_NE(go, nullptr);
    auto* t = go->GetComponent<TapingItem>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->tapsNeeded, 3);
    ASSERT_EQ(t->targetItems.size(), 1u);
    EXPECT_EQ(t->targetItems[0]->name(), "CrookedSpot");
    EXPECT_FALSE(t->tappingAnimationHolder->activeSelf());
    // The data names only the tap animation. The final state is made by the scene builder from the
    // tool's name, and without it the last tap would have no animation to play.
    EXPECT_TRUE(t->anim->HasState("Tapper13TapingFinal"));
    // Its check mark waits hidden in the bar, as a held tool's does.
    GameObject* mark = t->finishedUsingItemMarkHolder.get();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->transform()->parent(), go->transform());
    EXPECT_FALSE(mark->activeSelf());
    ASSERT_NE(mark->GetComponent<engine::Animator>(), nullptr);
    EXPECT_TRUE(mark->GetComponent<engine::Animator>()->HasState("ItemDoneAnimation"));
    // It sits beside the braces, at its offset from the item's place.
    GameObject* braces = GameObject::Find("Item13");
    ASSERT_NE(braces, nullptr);
    // The 140 is the x of the tapper's offset in the data, so the difference holds wherever the
    // treatment puts the item itself.
    EXPECT_NEAR(go->transform()->localPosition().x - braces->transform()->localPosition().x, 140.0f, 1e-3f);
    EXPECT_EQ(go->GetComponent<ItemDragScript>()->startPosition, go->transform()->localPosition());
    // A second treatment needs a new screen; the pointers taken so far belong to the old one and
    // are not used again.
    engine::Engine::ResetWorld();
    MessageSystem::Clear();

    Start(4);
    // One frame is allowed for the removal to take effect before the tapper is looked for.
    Frames(1);
    EXPECT_EQ(GameObject::Find("Tapper13"), nullptr) << "another complaint's tapper goes";
}

}  // namespace tapingdata
