// The side-tools bar, the dressing tool and a locked tool's video popups as the shipped screen
// builds them: the water tool is kept only where tools leave water and takes it away with every
// other tool frozen; the scarf dresses only after the drill and the scaler and ends the treatment
// dressed; the locked lamp asks first and opens only for a video that ran to its end.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "ads/AdsManager.h"
#include "ads/AdsTestFixture.h"
#include "dentist/DentistScene.h"
#include "dentist/DentistSceneData.h"
#include "dentist/HoldItemOverItem.h"
#include "dentist/ItemDragScript.h"
#include "dentist/LevelManager.h"
#include "dentist/PatientMarks.h"
#include "dentist/SideTools.h"
#include "dentist/VideoItem.h"
#include "dentist/WatchVideoDialog.h"
#include "framework/MessageSystem.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/PlayerPrefs.h"
#include "platform/Resources.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasPhysics.h"

namespace {

using namespace DentistGame;
using engine::GameObject;

// Runs the shipped scene data through the parser and the scene builder, then plays on the screen
// that results. The data test breaks one field at a time and expects the error to name it. The
// screen tests start a treatment, open the mouth, and then stand in for the player by calling the
// tools' pointer and trigger handlers directly, letting frames run where work, flights or dialogs
// take time. Forced complaint, finished flag and messages are shared static state, so the fixture
// puts them back after each test.
nlohmann::ordered_json Shipped() {
    std::string error;
    auto text = engine::Resources::LoadText(DentistSceneData::kResource, &error);
    EXPECT_TRUE(text) << error;
    return nlohmann::ordered_json::parse(text ? *text : "{}");
}

// The place of a complaint in the items array is not its number, and error paths use the place, so
// it is searched for. The first match wins, and -1 means the data has no such complaint.
int ItemIndex(const nlohmann::ordered_json& j, int complaint) {
    for (std::size_t i = 0; i < j["items"].size(); ++i)
        if (j["items"][i]["item"] == complaint) return static_cast<int>(i);
    return -1;
}

TEST(SideToolsData, AMistakeInTheBarOrTheDressingToolNamesItsField) {
    const nlohmann::ordered_json shipped = Shipped();
    const int tartar = ItemIndex(shipped, 1);
    ASSERT_GE(tartar, 0);
    const std::string scarf = "items[" + std::to_string(tartar) + "].tools[2]";
    struct Case {
        const char* what;
        // A change edits the parsed tree in place, and the text made from that tree is what the
        // parser sees. Each one leaves the rest of the data as shipped, so the field named in the
        // error can only come from this edit.
        std::function<void(nlohmann::ordered_json&)> change;
        std::string field;
    };
    const std::vector<Case> cases = {
        {"a side tool aimed at no place", [](auto& j) { j["sideTools"]["tools"][0]["target"] = "Tongue"; }, "sideTools.tools[0].target"},
        {"no work time", [](auto& j) { j["sideTools"]["tools"][1]["activeAnimationLength"] = 0; },
         "sideTools.tools[1].activeAnimationLength"},
        {"water in no place", [](auto& j) { j["sideTools"]["waterPlace"] = "Sink"; }, "sideTools.waterPlace"},
        {"water from no complaint", [](auto& j) { j["sideTools"]["waterItems"][0] = 7; }, "sideTools.waterItems[0]"},
        {"a locked tool with no question", [](auto& j) { j["sideTools"].erase("watchVideoDialog"); }, "sideTools.watchVideoDialog"},
        {"the question under another name", [](auto& j) { j["sideTools"]["watchVideoDialog"]["name"] = "Ask"; },
         "sideTools.watchVideoDialog.name"},
        {"a side tool named like a tool", [](auto& j) { j["sideTools"]["tools"][0]["name"] = "Item13"; }, "sideTools.tools[0].name"},
        {"one prerequisite", [tartar](auto& j) { j["items"][tartar]["tools"][2]["prerequisites"] = {"Drill1"}; },
         scarf + ".prerequisites"},
        {"a prerequisite from another group", [tartar](auto& j) { j["items"][tartar]["tools"][2]["prerequisites"][1] = "Item13"; },
         scarf + ".prerequisites[1]"},
        {"itself as a prerequisite", [tartar](auto& j) { j["items"][tartar]["tools"][2]["prerequisites"][0] = "Scarf1"; },
         scarf + ".prerequisites[0]"},
        {"no clothes", [tartar](auto& j) { j["items"][tartar]["tools"][2].erase("clothes"); }, scarf + ".clothes"},
        {"clothes on a held tool", [tartar](auto& j) { j["items"][tartar]["tools"][0]["clothes"] = j["items"][tartar]["tools"][2]["clothes"]; },
         "items[" + std::to_string(tartar) + "].tools[0].clothes"},
    };
    std::string error;
    // The unchanged data has to parse first; otherwise every case below would be refused for a
    // reason of its own and prove nothing.
    ASSERT_TRUE(DentistSceneData::Parse(shipped.dump(), "scene.json", &error)) << error;
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one mistake from leaking into the next.
        nlohmann::ordered_json j = shipped;
        c.change(j);
        EXPECT_FALSE(DentistSceneData::Parse(j.dump(), "scene.json", &error)) << c.what;
        // This is a substring search, so it pins the start of the path and accepts a longer one: a
        // search for "prerequisites" is also met by an error at "prerequisites[1]".
        EXPECT_NE(error.find("scene.json: " + c.field), std::string::npos) << c.what << ": " << error;
    }
}

// Builds the whole screen on top of the ads fixture, and gives the tests a way to press and touch
// without a real pointer or physics step.
class SideToolsScreen : public testing_support::AdsTest {
protected:
    void TearDown() override {
        // These values are static and outlive the world, so a complaint forced here would
        // otherwise still be forced in the next test.
        LevelManager::set_forcedComplaint(-1);
        LevelManager::set_allItemsDone(false);
        MessageSystem::Clear();
        AdsTest::TearDown();
    }
    // The shipped screen, treating `complaint`, with the mouth open.
    LevelManager* Start(int complaint) {
        std::string error;
        auto d = DentistSceneData::Parse(Shipped().dump(), "scene.json", &error);
        EXPECT_TRUE(d) << error;
        BuildDentistScene(*d);
        auto* lm = GameObject::Find("LevelManager")->GetComponent<LevelManager>();
        // The complaint has to be forced before the game starts, because the start is what sets up
        // the treatment.
        LevelManager::set_forcedComplaint(complaint);
        const MessageArgs args{MessageValue(true)};
        lm->DOStartGame(&args);
        lm->OpenMouth();
        // Opening takes time, so frames run until it is done, 600 at most. The check after it
        // reports a mouth that never opened.
        FramesUntil([lm] { return lm->mouthOpen(); }, 600);
        EXPECT_TRUE(lm->mouthOpen());
        return lm;
    }
    // Everything the object's behaviours do on touching `other`, in the order they were added
    // (as the canvas physics calls them).
    static void Touch(GameObject* go, GameObject* other) {
        // The search also returns behaviours of child objects, which the loop leaves out. Whether
        // a behaviour is enabled is asked just before its own call, so one that an earlier handler
        // switched off is passed over.
        std::vector<engine::Behaviour*> all;
        go->GetComponentsInChildren(all, true);
        for (auto* b : all)
            if (b->gameObject() == go && b->isActiveAndEnabled()) b->OnTriggerEnter(other);
    }
    static void Press(GameObject* go) {
        engine::PointerEventData e;
        // Works as Touch does, but calls only those behaviours that handle a pointer press. A tool
        // whose drag script is disabled therefore still hears the press through its other
        // behaviours, which is how a locked lamp can answer a tap.
        std::vector<engine::Behaviour*> all;
        go->GetComponentsInChildren(all, true);
        for (auto* b : all)
            if (auto* h = dynamic_cast<engine::IPointerDownHandler*>(b); h && b->gameObject() == go && b->isActiveAndEnabled())
                h->OnPointerDown(e);
    }
    // The name must belong to an object that Find can return at that moment, because the result is
    // used without a null check.
    static ItemDragScript* Drag(const char* name) { return GameObject::Find(name)->GetComponent<ItemDragScript>(); }
    static engine::RectCollider2D* Body(const char* name) {
        return GameObject::Find(name)->GetComponent<engine::RectCollider2D>();
    }
};

TEST_F(SideToolsScreen, TheWaterToolTakesAwayTheWaterToolsLeaveWithEverythingElseFrozen) {
    LevelManager* lm = Start(LevelManager::T_StoneTooth);
    GameObject* suction = GameObject::Find("WaterRemovalTool");
    ASSERT_NE(suction, nullptr);
    auto* side = suction->GetComponent<SideTool>();
    GameObject* water = GameObject::Find("WaterRemovalPlace");
    EXPECT_EQ(side->target.get(), water);
    EXPECT_EQ(lm->sidetoolsHolder.get(), suction->transform()->parent()->gameObject());
    // Dry: the place takes no tool until a tool leaves water.
    EXPECT_FALSE(Body("WaterRemovalPlace")->enabled());
    lm->ActivateWaterInMouth();
    EXPECT_TRUE(Body("WaterRemovalPlace")->enabled());
    engine::Animator* pool = water->transform()->GetChild(0)->gameObject()->GetComponent<engine::Animator>();
    EXPECT_EQ(pool->currentStateName(), "WaterFill");

    // Both scripts are fetched before the work begins. Once the bar is put away Find no longer
    // returns it, while these pointers can still be asked whether the hidden tools are frozen.
    ItemDragScript* drill = Drag("Drill1");
    ItemDragScript* lamp = Drag("WhiteningTool");
    Press(suction);
    // The press has to take hold first: the touch that follows stands for the tool being carried
    // onto the water.
    ASSERT_TRUE(Drag("WaterRemovalTool")->isHoldingItem);
    Touch(suction, water);
    ASSERT_TRUE(side->doingWork);
    Frames(3);
    EXPECT_EQ(GameObject::Find("ItemsHolder"), nullptr) << "the item bar is put away";
    // On the water, though the bar and the mouth are different holders.
    EXPECT_LT(glm::distance(glm::vec2(suction->transform()->position()), glm::vec2(water->transform()->position())), 1.0f);
    EXPECT_FALSE(drill->enabled()) << "the bar's own tools are frozen";
    EXPECT_FALSE(lamp->enabled());
    FramesUntil([&] { return pool->currentStateName() == "WaterRemovalPlaceActive"; }, 300);
    EXPECT_FALSE(Body("WaterRemovalPlace")->enabled()) << "the water is being taken";
    FramesUntil([&] { return !side->doingWork; }, 600);
    ASSERT_FALSE(side->doingWork);
    EXPECT_NE(GameObject::Find("ItemsHolder"), nullptr);
    EXPECT_TRUE(drill->enabled());
    EXPECT_TRUE(Drag("WaterRemovalTool")->enabled());
    EXPECT_FALSE(lamp->enabled()) << "the locked lamp stays locked";
    // Taken away, water pools again after the next tool.
    lm->ActivateWaterInMouth();
    EXPECT_TRUE(Body("WaterRemovalPlace")->enabled());
    // The second half needs a screen built for another complaint. Every pointer taken above
    // belongs to the old world and must not be used past this line; lm is assigned again below.
    engine::Engine::ResetWorld();
    MessageSystem::Clear();

    // A complaint whose tools leave no water has no water tool, and no water pools.
    lm = Start(LevelManager::T_CorrectTooth);
    EXPECT_EQ(GameObject::Find("WaterRemovalTool"), nullptr);
    lm->ActivateWaterInMouth();
    EXPECT_FALSE(Body("WaterRemovalPlace")->enabled());
}

TEST_F(SideToolsScreen, TheScarfDressesOnlyAfterTheDrillAndTheScalerAndTheTreatmentEndsDressed) {
    LevelManager* lm = Start(LevelManager::T_StoneTooth);
    GameObject* scarf = GameObject::Find("Scarf1");
    ASSERT_NE(scarf, nullptr);
    auto* dressing = scarf->GetComponent<DressingItem>();
    auto* drill = GameObject::Find("Drill1")->GetComponent<HoldItemOverItem>();
    auto* scaler = GameObject::Find("Item1")->GetComponent<HoldItemOverItem>();
    GameObject* place = GameObject::Find(DressingItem::kPlace);
    ASSERT_NE(place, nullptr);

    // First try, with neither prerequisite finished: the touch must change nothing but make both
    // unfinished tools blink and send the scarf home.
    Press(scarf);
    Touch(scarf, place);
    EXPECT_FALSE(dressing->alreadyDressed);
    EXPECT_FALSE(LevelManager::allItemsDone());
    EXPECT_EQ(drill->anim->currentStateName(), "ItemBlinking");
    EXPECT_EQ(scaler->anim->currentStateName(), "ItemBlinking");
    EXPECT_FALSE(Drag("Scarf1")->isHoldingItem) << "refused, it goes home";
    EXPECT_TRUE(Drag("Scarf1")->returningToStartPosition);
    EXPECT_FALSE(scarf->GetComponent<HoldItemOverItem>()->CheckIfAllItemsAreFinished());
    // On its way home over the place it does nothing.
    Touch(scarf, place);
    EXPECT_EQ(drill->anim->currentStateName(), "ItemBlinking");
    EXPECT_FALSE(dressing->alreadyDressed);

    // Marks all the spots of both tools as done without playing them through; the number of spots
    // stays as the scene built it.
    for (auto* t : {drill, scaler}) t->itemsDone.assign(t->itemsDone.size(), true);
    // The scarf ignores its place while it flies home, as checked above, so the second try has to
    // wait for the flight to end.
    FramesUntil([&] { return !Drag("Scarf1")->returningToStartPosition; }, 600);
    Press(scarf);
    Touch(scarf, place);
    EXPECT_TRUE(dressing->alreadyDressed);
    EXPECT_TRUE(LevelManager::allItemsDone());
    ASSERT_NE(lm->characterAnimator.get(), nullptr);
    EXPECT_NE(lm->characterAnimator->transform()->Find("Clothes"), nullptr) << "the patient wears the scarf";
    EXPECT_TRUE(lm->leaving()) << "the dressing was the treatment's last step";
    EXPECT_TRUE(lm->projectData[LevelManager::T_StoneTooth].isDone);
    EXPECT_FALSE(Body("WaterRemovalPlace")->enabled()) << "no water pools in a dressed patient's mouth";
}

// A treatment whose tools leave no water has no water tool: the lamp, left alone in the tray,
// stands in the tray's middle (not in its lower slot under an empty one) and goes home there;
// where the drill leaves water both keep their slots.
struct TrayCase {
    int complaint;
    bool water;
    // Expected local height of the lamp. The two slots are at 80 and -80, so the middle is (80 -
    // 80) / 2 = 0.
    float lampY;
};
// Runs the same test body once per TrayCase, on the screen fixture above.
class SideToolsTray : public SideToolsScreen, public testing::WithParamInterface<TrayCase> {};

TEST_P(SideToolsTray, ALoneSideToolStandsInTheMiddleOfTheTray) {
    const TrayCase c = GetParam();
    Start(c.complaint);
    Frames(2);
    GameObject* suction = GameObject::Find("WaterRemovalTool");
    EXPECT_EQ(suction != nullptr, c.water);
    if (suction) {
        EXPECT_NEAR(suction->transform()->localPosition().y, 80.0f, 1e-3f);
    }
    GameObject* lamp = GameObject::Find("WhiteningTool");
    ASSERT_NE(lamp, nullptr);
    EXPECT_NEAR(lamp->transform()->localPosition().y, c.lampY, 1e-3f);
    // A released tool flies back to its start position. If only the visible position had moved to
    // the middle, the lamp would return to its lower slot after the first drag.
    EXPECT_NEAR(Drag("WhiteningTool")->startPosition.y, c.lampY, 1e-3f) << "its home is where it stands";
}

// The test's name suffix comes from the water flag alone. GoogleTest needs suffixes to be unique,
// so a further treatment here would need a name that tells it apart.
INSTANTIATE_TEST_SUITE_P(Treatments, SideToolsTray,
                         testing::Values(TrayCase{LevelManager::T_CorrectTooth, false, 0.0f},
                                         TrayCase{LevelManager::T_StoneTooth, true, -80.0f}),
                         [](const testing::TestParamInfo<TrayCase>& i) { return i.param.water ? std::string("WithWater") : std::string("WithoutWater"); });

TEST_F(SideToolsScreen, ALockedLampAsksFirstAndOpensOnlyForAVideoThatRanToItsEnd) {
    // The ad service is started before the manager is created, and the manager before the screen,
    // so the lamp's dialog has something to ask when it is tapped.
    StartAds();
    GameObject::Create("AdsManagerHost")->AddComponent<AdsManager>();
    Start(LevelManager::T_CorrectTooth);
    GameObject* lamp = GameObject::Find("WhiteningTool");
    ASSERT_NE(lamp, nullptr);
    // Locked means three things at once: the VideoItem is there, the drag script is off and the
    // lock picture shows. Losing any one makes this false, so the end of the test also checks that
    // the drag script is really on.
    auto locked = [&] {
        return lamp->GetComponent<VideoItem>() && !Drag("WhiteningTool")->enabled() &&
               lamp->transform()->Find("VideoLock")->gameObject()->activeSelf();
    };
    WatchVideoDialog* dialog = WatchVideoDialog::instance();
    ASSERT_NE(dialog, nullptr);
    // Counts over the whole test and is not reset between the attempts: 0 after the refusals, 1
    // after the video closed early, 2 after the one that ran through.
    auto shows = [&] { return net->Count("Show", engine::AdFormat::rewarded); };
    auto askAgain = [&] {
        Frames(90);  // past the 1.4 s a second tap is ignored
        Press(lamp);
        Frames(1);
    };
    EXPECT_TRUE(locked());
    // A held tool's wait ending gives every other tool back, but not a locked one.
    GameObject::Find("Item13")->GetComponent<HoldItemOverItem>()->EnableMovementForAllItems();
    EXPECT_TRUE(locked());

    Press(lamp);
    Frames(1);
    // Asking must come before showing: the dialog is up, the holding ring is not, and no video has
    // been requested yet.
    EXPECT_TRUE(dialog->gameObject()->activeSelf()) << "the tap asks first";
    EXPECT_FALSE(lamp->transform()->Find("Indicator")->gameObject()->activeSelf());
    EXPECT_EQ(shows(), 0);
    dialog->notNowBtn->onClick.Invoke();
    Frames(30);
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
    EXPECT_EQ(shows(), 0);
    EXPECT_TRUE(locked());

    // No video ready: the player is told so, and the lamp stays locked.
    net->SetReady(engine::AdFormat::rewarded, false);
    askAgain();
    dialog->watchBtn->onClick.Invoke();
    dialog->watchBtn->onClick.Invoke();  // a second tap while it closes asks for nothing more
    Frames(30);
    EXPECT_TRUE(dialog->notAvailable->activeSelf());
    EXPECT_EQ(shows(), 0);
    EXPECT_TRUE(locked());
    dialog->notAvailableOkBtn->onClick.Invoke();
    Frames(30);
    EXPECT_FALSE(dialog->notAvailable->activeSelf());

    // Closed before its end: still locked.
    net->SetReady(engine::AdFormat::rewarded, true);
    askAgain();
    dialog->watchBtn->onClick.Invoke();
    dialog->watchBtn->onClick.Invoke();
    // Two taps on the watch button, one video: the second tap must not request another.
    EXPECT_EQ(shows(), 1);
    net->Emit(engine::AdEventKind::displayed, engine::AdFormat::rewarded);
    // The video is shown and hidden with no reward event between. Hiding alone must neither unlock
    // the lamp nor write anything to the preferences.
    net->Emit(engine::AdEventKind::hidden, engine::AdFormat::rewarded);
    Frames(30);
    EXPECT_TRUE(locked());
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(VideoItem::PreferenceKey(1)));

    // Run to its end: open for good.
    net->SetReady(engine::AdFormat::rewarded, true);
    askAgain();
    dialog->watchBtn->onClick.Invoke();
    EXPECT_EQ(shows(), 2);
    net->Emit(engine::AdEventKind::displayed, engine::AdFormat::rewarded);
    // This event is the only difference from the attempt before, so it is what earns the
    // unlocking.
    net->Emit(engine::AdEventKind::rewardReceived, engine::AdFormat::rewarded);
    net->Emit(engine::AdEventKind::hidden, engine::AdFormat::rewarded);
    Frames(2);
    EXPECT_FALSE(locked());
    EXPECT_TRUE(Drag("WhiteningTool")->enabled());
    // The unlocked state is also written to the preferences, which is what makes it last beyond
    // this screen.
    EXPECT_EQ(engine::PlayerPrefs::GetString(VideoItem::PreferenceKey(1)), VideoItem::kUnlocked);
}

}  // namespace
