// The filling game's star tracing, the replacement-tooth choice after the pliers, and the tools
// locked behind a rewarded video, each on a small fixture of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "ads/AdsManager.h"
#include "ads/AdsTestFixture.h"
#include "dentist/HoldItemOverItem.h"
#include "dentist/ItemDragScript.h"
#include "dentist/LevelManager.h"
#include "dentist/OrchidGlobalVariables.h"
#include "dentist/SmallTools.h"
#include "dentist/ToothFillingGame.h"
#include "dentist/ToothPopup.h"
#include "dentist/VideoItem.h"
#include "framework/MessageSystem.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/PlayerPrefs.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasPhysics.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

using namespace DentistGame;
using engine::GameObject;

// A treatment of one complaint started as "StartDentist" starts it (its done record with every
// detail still false); the screen around it is left out.
LevelManager* Treatment(int item) {
    auto* lm = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    // With a one-entry table this complaint is the whole treatment, so finishing it is enough for
    // leaving() to turn true in the filling test. The caller reads its progress from projectData
    // under the same number it passed in here.
    lm->treatmentTable = {item};
    lm->DOStartGame(nullptr);
    return lm;
}

class ToothGamesTest : public testing_support::EngineTest {
protected:
    void TearDown() override {
        // The bus is static and would outlive the test, so it is emptied here, before the base
        // class does its own clean-up.
        MessageSystem::Clear();
        EngineTest::TearDown();
    }
};

// The filling popup: six stars, the finger, a filling tool with one drawn spot.
struct FillingFixture {
    // These pointers do not own anything. The objects live in the engine's world and go away with
    // it, so a fixture must not be used after ResetWorld.
    ToothFillingGame* game = nullptr;
    HoldItemOverItem* tool = nullptr;
    std::vector<GameObject*> stars;

    FillingFixture() {
        GameObject* popup = engine::CreateUIObject("MiniGameToothFilling");
        popup->AddComponent<ItemGame>();
        GameObject* finger = engine::CreateUIObject("Finger", popup->transform());
        game = finger->AddComponent<ToothFillingGame>();
        for (int i = 1; i <= 6; ++i) {
            GameObject* s = engine::CreateUIObject("Star" + std::to_string(i), popup->transform());
            s->AddComponent<engine::CanvasGroup>();
            stars.push_back(s);
            // Both lists are filled in the same order, which is what lets star number n be found
            // at index n - 1 in either of them.
            game->stars.push_back(s);
        }
        GameObject* toolGo = engine::CreateUIObject("Item26");
        tool = toolGo->AddComponent<HoldItemOverItem>();
        GameObject* spot = engine::CreateUIObject("Cavity1");
        tool->allTargetItems.push_back(spot);
        // The spot has to be in allTargetItems before this call: the win test later expects this
        // single target at itemsDone[0].
        tool->SetItemAwake();
        // Set by hand, because no drag brings the tool over the spot in these tests.
        tool->activeTargetObject = spot;
        GameObject* mark = engine::CreateUIObject("DoneMark", toolGo->transform());
        // Hidden at first, so that a mark found active later must have been switched on by the
        // win.
        mark->SetActive(false);
        tool->finishedUsingItemMarkHolder = mark;
        game->itemForThisGame = tool;
    }
    // Star numbers start at 1 and the vector at 0, so Touch(1) hands over stars[0]. The number
    // must be from 1 to 6: nothing checks it, and 0 would wrap to a huge index in the cast.
    // StarTouched is called directly, without any pointer position or collision.
    void Touch(int star) { game->StarTouched(stars[static_cast<std::size_t>(star - 1)]); }
    float Alpha(int star) const { return stars[static_cast<std::size_t>(star - 1)]->GetComponent<engine::CanvasGroup>()->alpha(); }
};

// One row of the tracing table. The collected value serves twice: as the expected counter, and as
// the number of the last star that must be dimmed.
struct Trace {
    const char* what;
    std::vector<int> touches;
    int collected;
    bool won;
};

TEST_F(ToothGamesTest, StarsCountOnlyInOrder) {
    // Two rows traced: 1, 2, 3, 5 counts up to 3, then meets 5 where 4 was due and falls to 0. In
    // 1, 3, 1, 2 the early 3 clears the first star, after which 1 and 2 count afresh and leave 2.
    const std::vector<Trace> table = {
        {"in order up to five", {1, 2, 3, 4, 5}, 5, false},
        {"an already collected star keeps the progress", {1, 2, 3, 2}, 3, false},
        {"a star skipped ahead resets everything", {1, 2, 3, 5}, 0, false},
        {"the first touch must be the first star", {2}, 0, false},
        {"the sixth only after the fifth", {1, 2, 3, 4, 6}, 0, false},
        {"all six in order win", {1, 2, 3, 4, 5, 6}, 6, true},
        {"after a reset the tracing starts again from the first", {1, 3, 1, 2}, 2, false},
        {"stars after the win change nothing", {1, 2, 3, 4, 5, 6, 1, 3}, 6, true},
    };
    for (const Trace& t : table) {
        // A new fixture for each row, so progress or a win from one trace cannot carry over into
        // the next.
        FillingFixture f;
        for (int s : t.touches) f.Touch(s);
        EXPECT_EQ(f.game->starsCollected, t.collected) << t.what;
        EXPECT_EQ(f.game->gameWon, t.won) << t.what;
        // Collected stars dim; after a reset every star is lit again.
        for (int s = 1; s <= 6; ++s)
            EXPECT_FLOAT_EQ(f.Alpha(s), s <= t.collected ? 0.5f : 1.0f) << t.what << ", star " << s;
        // Removes this row's popup and tool before the next row builds objects with the same
        // names. It comes last because the checks above still read the stars.
        engine::Engine::ResetWorld();
    }
}

TEST_F(ToothGamesTest, LiftingTheFingerMidTraceStartsOverButNotAfterTheWin) {
    FillingFixture f;
    auto& in = engine::Input::Mutable();
    // A press needs both flags: down for the moment of touching, held for the time the finger
    // stays on the screen. The release below clears held and raises up in the same way.
    in.down[0] = in.held[0] = true;
    Frames(1);
    engine::Input::BeginFrame();
    EXPECT_TRUE(f.game->isHoldingFingerDown);
    // Four of six stars, so the release happens in the middle of a trace. The checks after it
    // cover the counter going from 4 to 0, the remembered collider name being emptied and the
    // first star's alpha returning from 0.5 to 1.
    for (int s = 1; s <= 4; ++s) f.Touch(s);
    in.held[0] = false;
    in.up[0] = true;
    Frames(1);
    engine::Input::BeginFrame();
    EXPECT_EQ(f.game->starsCollected, 0);
    EXPECT_TRUE(f.game->lastColliderName.empty());
    EXPECT_FLOAT_EQ(f.Alpha(1), 1.0f);

    // Traced again to the end: a release after the win keeps the win.
    in.down[0] = in.held[0] = true;
    Frames(1);
    engine::Input::BeginFrame();
    for (int s = 1; s <= 6; ++s) f.Touch(s);
    in.held[0] = false;
    in.up[0] = true;
    Frames(1);
    // Input is shared static state, so the release raised above is wiped here rather than left for
    // the next test.
    engine::Input::Reset();
    EXPECT_TRUE(f.game->gameWon);
    EXPECT_EQ(f.game->starsCollected, 6);
}

TEST_F(ToothGamesTest, TheWinFinishesTheSpotAndTheComplaintOnlyWhenThePopupHasClosed) {
    LevelManager* lm = Treatment(LevelManager::T_ToothFilling);  // its popup open
    FillingFixture f;
    for (int s = 1; s <= 6; ++s) f.Touch(s);
    // The win takes effect with a delay: the spot is still open after 30 frames and must be done
    // after 90 in total. A change to the delay in the game has to keep to these two bounds.
    Frames(30);  // within the first second nothing is finished yet
    EXPECT_FALSE(f.tool->itemsDone[0]);
    Frames(60);
    EXPECT_TRUE(f.tool->itemsDone[0]);
    EXPECT_TRUE(lm->projectData[LevelManager::T_ToothFilling].isDone);
    EXPECT_TRUE(f.tool->finishedUsingItemMarkHolder->activeSelf());
    EXPECT_FALSE(lm->leaving()) << "the popup is still open";
    // Stands in for the popup closing. The detail carries the popup object's name, and although
    // the complaint is already done, the level starts leaving only once this detail is true.
    lm->SetDetailValue(LevelManager::T_ToothFilling, "MiniGameToothFilling", true);
    EXPECT_TRUE(lm->leaving());
}

// The pliers with the two rotten teeth drawn, each with its gap and the new tooth's picture.
struct PliersFixture {
    HoldItemOverItem* pliers = nullptr;
    std::vector<ToothPopup*> first, second;  // the buttons of "Tooth1Select" and "Tooth2Select"
    GameObject* popup1 = nullptr;
    GameObject* popup2 = nullptr;

    PliersFixture() {
        GameObject* go = engine::CreateUIObject("Item3");
        pliers = go->AddComponent<HoldItemOverItem>();
        // With the minimum equal to the maximum the number of targets is fixed at two, so both
        // teeth are in play in each run.
        pliers->targetItemsCountMin = pliers->targetItemsCountMax = 2;
        for (const char* name : {"RottenTooth1", "RottenTooth2"}) {
            GameObject* t = engine::CreateUIObject(name);
            GameObject* gap = engine::CreateUIObject("Gap", t->transform());
            // Root must be created before NewTooth. NewTooth() below finds the picture by
            // position, as child 1 of the gap, so swapping the two lines would make it return the
            // root.
            engine::CreateUIObject("Root", gap->transform());
            GameObject* tooth = engine::CreateUIObject("NewTooth", gap->transform());
            tooth->AddComponent<engine::Image>();
            // The collider starts disabled and the gap hidden, so the test can see that a choice
            // turns both on.
            tooth->AddComponent<engine::RectCollider2D>()->set_enabled(false);
            gap->SetActive(false);
            pliers->allTargetItems.push_back(t);
        }
        pliers->SetItemAwake();
        GameObject* mark = engine::CreateUIObject("DoneMark", go->transform());
        mark->SetActive(false);
        pliers->finishedUsingItemMarkHolder = mark;
        popup1 = engine::CreateUIObject("Tooth1Select");
        popup2 = engine::CreateUIObject("Tooth2Select");
        for (GameObject* p : {popup1, popup2})
            for (int k = 0; k < 3; ++k) {
                GameObject* b = engine::CreateUIObject("Choice" + std::to_string(k), p->transform());
                // The sprite number equals the button's index, so second[1] must put
                // "dentist/tooth_new1" into the gap and first[2] "dentist/tooth_new2".
                b->AddComponent<engine::Image>()->set_sprite("dentist/tooth_new" + std::to_string(k));
                b->AddComponent<engine::Button>();
                auto* tp = b->AddComponent<ToothPopup>();
                tp->clampItem = pliers;
                // Both popups share the same pliers, so this pointer is what tells a button which
                // of the two it belongs to.
                tp->popup = p;
                (p == popup1 ? first : second).push_back(tp);
            }
    }
    // Looks the tooth up by name, so the tests do not depend on the order of targetItems. The
    // result is nullptr when that tooth is not among the targets.
    GameObject* NewTooth(const char* rotten) const {
        for (auto& t : pliers->targetItems)
            if (t->name() == rotten) return t->transform()->GetChild(0)->GetChild(1)->gameObject();
        return nullptr;
    }
};

TEST_F(ToothGamesTest, TheComplaintIsReportedOnceAfterBothGapsHaveATooth) {
    LevelManager* lm = Treatment(LevelManager::T_PullOutTooth);
    PliersFixture f;

    // The second tooth is filled first, which shows that the complaint waits for both gaps and not
    // for a particular one.
    f.second[1]->ToothSelected();
    GameObject* right = f.NewTooth("RottenTooth2");
    EXPECT_EQ(right->GetComponent<engine::Image>()->sprite(), "dentist/tooth_new1");
    EXPECT_EQ(right->transform()->localScale(), glm::vec3(-1.0f, 1.0f, 1.0f)) << "the second tooth is mirrored";
    EXPECT_TRUE(right->GetComponent<engine::RectCollider2D>()->enabled());
    EXPECT_TRUE(right->transform()->parent()->gameObject()->activeSelf());
    EXPECT_FALSE(lm->projectData[LevelManager::T_PullOutTooth].isDone) << "one gap is still empty";
    // The popup's buttons take no second choice until it shows again.
    for (ToothPopup* b : f.second) EXPECT_FALSE(b->gameObject()->GetComponent<engine::Button>()->enabled());

    f.first[2]->ToothSelected();
    GameObject* left = f.NewTooth("RottenTooth1");
    EXPECT_EQ(left->GetComponent<engine::Image>()->sprite(), "dentist/tooth_new2");
    EXPECT_EQ(left->transform()->localScale(), glm::vec3(1.0f));
    EXPECT_TRUE(lm->projectData[LevelManager::T_PullOutTooth].isDone);
    EXPECT_TRUE(f.pliers->finishedUsingItemMarkHolder->activeSelf());
    // isDone stays true after the first report and could not reveal a second one, so the matching
    // log lines are counted instead.
    const auto reports = [] {
        int n = 0;
        for (const auto& e : engine::Log::Captured()) n += e.text.find("补牙完成，打勾") != std::string::npos ? 1 : 0;
        return n;
    };
    EXPECT_EQ(reports(), 1);
    // A second choice in a popup shown again does not report the complaint twice.
    f.popup1->SetActive(false);
    // Showing the popup again is what enables its buttons. ToothSelected is then called directly,
    // so it is not a disabled button that keeps the count at 1.
    f.popup1->SetActive(true);
    EXPECT_TRUE(f.first[0]->gameObject()->GetComponent<engine::Button>()->enabled());
    f.first[0]->ToothSelected();
    EXPECT_EQ(reports(), 1);
}

TEST_F(ToothGamesTest, AThermometerChoiceOnlyClosesItsPopup) {
    GameObject* toolGo = engine::CreateUIObject("Item7");
    auto* tool = toolGo->AddComponent<HoldItemOverItem>();
    // The tool asks for a sprite and the item below has one to give, so an empty
    // spriteThatNeedsToBeSet means the click passed nothing on.
    tool->needSpriteSetAndAnimationPlay = true;
    GameObject* b = engine::CreateUIObject("Thermomether");
    auto* item = b->AddComponent<PopupItem>();
    item->itemForThisPopup = toolGo;
    item->popupItemSprite = "dentist/thermometer";
    item->PopupItemClicked();
    EXPECT_TRUE(tool->spriteThatNeedsToBeSet.empty());
}

// A lockable tool in a bar, as placement finds it.
struct LockedTool {
    GameObject* go = nullptr;
    VideoItem* video = nullptr;
    GameObject* lock = nullptr;
    explicit LockedTool(int index) {
        GameObject* bar = engine::CreateUIObject("ItemsPositions");
        go = engine::CreateUIObject("Item26", bar->transform());
        go->AddComponent<ItemDragScript>();
        go->AddComponent<HoldItemOverItem>();
        video = go->AddComponent<VideoItem>();
        video->toolIndex = index;
        lock = engine::CreateUIObject("Lock", go->transform());
        video->videoItemLockedImage = lock;
        // Called last, once the drag script, the hold script, the index and the lock picture are
        // in place, since the locked or open state shows in them. Index 3 goes with the stored key
        // "Tool3".
        video->ApplyStoredUnlock();
    }
    // Open means all three at once. A false result can come from any one of them, which is why the
    // test also checks the drag script by itself.
    bool open() const {
        return go->GetComponent<ItemDragScript>()->enabled() && go->GetComponent<HoldItemOverItem>()->enabled() &&
               !lock->activeSelf();
    }
    void Tap() {
        engine::PointerEventData e;
        // The component is looked up anew for each tap because it is gone once the tool is
        // unlocked. The video pointer is not cleared then and must not be used instead.
        if (VideoItem* v = go->GetComponent<VideoItem>()) v->OnPointerDown(e);
    }
};

class VideoToolTest : public testing_support::AdsTest {};

TEST_F(VideoToolTest, AToolStaysLockedAfterAnEarlyClosedVideoAndUnlocksForGoodAfterAFullOne) {
    StartAds();
    GameObject::Create("AdsManagerHost")->AddComponent<AdsManager>();
    {
        LockedTool t(3);
        EXPECT_FALSE(t.open());
        // Movement given back to every tool after another's wait leaves a locked tool frozen.
        t.go->GetComponent<HoldItemOverItem>()->EnableMovementForAllItems();
        EXPECT_FALSE(t.go->GetComponent<ItemDragScript>()->enabled());

        net->SetReady(engine::AdFormat::rewarded, true);
        t.Tap();
        EXPECT_TRUE(OrchidGlobalVariables::watchingVideoForToolUnlock);
        net->Emit(engine::AdEventKind::displayed, engine::AdFormat::rewarded);
        net->Emit(engine::AdEventKind::hidden, engine::AdFormat::rewarded);  // closed before the reward
        EXPECT_FALSE(t.open());
        EXPECT_FALSE(engine::PlayerPrefs::HasKey("Tool3"));

        // A second tap within 1.4 s asks for nothing.
        net->SetReady(engine::AdFormat::rewarded, true);
        // Counted beforehand so the checks look at the difference: the early tap adds 0 shows, the
        // one after 1.5 s adds 1.
        const int shows = net->Count("Show", engine::AdFormat::rewarded);
        t.Tap();
        EXPECT_EQ(net->Count("Show", engine::AdFormat::rewarded), shows);
        RunUntil(Now() + 1.5);
        t.Tap();
        EXPECT_EQ(net->Count("Show", engine::AdFormat::rewarded), shows + 1);
        net->Emit(engine::AdEventKind::displayed, engine::AdFormat::rewarded);
        // The reward event is the one difference from the first video, which had just displayed
        // and hidden and left the tool locked.
        net->Emit(engine::AdEventKind::rewardReceived, engine::AdFormat::rewarded);
        net->Emit(engine::AdEventKind::hidden, engine::AdFormat::rewarded);
        EXPECT_TRUE(t.open());
        EXPECT_EQ(engine::PlayerPrefs::GetString("Tool3"), "Raspakovka");
        // The tool is open at once, but the removal of its VideoItem is checked after a frame has
        // run.
        Frames(1);
        EXPECT_EQ(t.go->GetComponent<VideoItem>(), nullptr) << "an unlocked tool is a plain tool";
    }
    // A restart reads the store from disk: the tool opens at placement, another stays locked.
    engine::Engine::ResetWorld();
    ASSERT_TRUE(engine::PlayerPrefs::Open(dir));
    LockedTool again(3);
    EXPECT_TRUE(again.open());
    // Both tools are named "Item26", yet just the one with index 3 opens: the unlock follows
    // toolIndex and not the object's name.
    LockedTool other(4);
    EXPECT_FALSE(other.open());
}

}  // namespace
