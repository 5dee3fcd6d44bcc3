// Dentist treatments played through the frame loop from the hospital's main scene: the hospital
// asks for the mini-game, the loading screen brings up the dentist screen, and a hand on the
// pointer (the automatic player's, or the test's own) plays it; the result comes back to the
// hospital, which runs again.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "support/FrameSteps.h"
#include "support/HospitalGameFixture.h"
#include "game/AutoPlayer.h"
#include "hospital_ui/CameraManager.h"
#include "platform/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "avatars/AvatarManager.h"
#include "data/SaveManager.h"
#include "dentist/DentistGameConst.h"
#include "dentist/DentistSceneData.h"
#include "dentist/HoldItemOverItem.h"
#include "dentist/ItemDragScript.h"
#include "dentist/LevelManager.h"
#include "dentist/OrchidGlobalVariables.h"
#include "dentist/QuitDialog.h"
#include "framework/MessageSystem.h"
#include "framework/SceneSplash.h"
#include "framework/SoundManager.h"
#include "support/PlayingSounds.h"
#include "platform/AudioManager.h"
#include "game/DentistAutoPlayer.h"
#include "game/DentistScenario.h"
#include "game/GameScenes.h"
#include "game/PointerHand.h"
#include "game/Scene_Game.h"
#include "hospital/GameEventManager.h"
#include "hospital/RoomManager.h"
#include "platform/Animator.h"
#include "platform/Counters.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Prefab.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Transform.h"

namespace {

using DentistGame::HoldItemOverItem;
using DentistGame::ItemDragScript;
using DentistGame::LevelManager;

class DentistTreatmentTest : public testing_support::HospitalGameTest {
protected:
    std::optional<bool> result;
    int doneMessages = 0;
    bool doneValue = false;

    void SetUp() override {
        SceneSplash::ResetForTests();
        engine::Input::Reset();
        HospitalGameTest::SetUp();
        MessageSystem::AddListener(DentistGame::DentistGameConst::Message_Done,
                                   MessageSystem::Listener::Make(this, 1, [this](const MessageArgs* v) {
                                       ++doneMessages;
                                       doneValue = MessageArg<bool>(v, 0, false);
                                   }));
    }
    void TearDown() override {
        HospitalGameTest::TearDown();
        ForgetDentist();
    }
    // The whole game's scenes: the hospital, the loading screen and the dentist screen.
    void Start() override {
        wardwalk::RegisterGameContent();
        HospitalGameTest::Start();
        ASSERT_NE(Scene_Game::GetInstance(), nullptr);
    }
    static void ForgetDentist() {
        SceneSplash::ResetForTests();
        LevelManager::set_forcedComplaint(-1);
        AutoPlayer::set_enabled(false);
        AutoPlayer::ResetForTests();
        DentistScenario::ResetForTests();
        engine::Input::Reset();
    }
    // Frames as the headless backend runs them: the input's per-frame edges end with the frame.
    static void Step(int n = 1) { testing_support::StepFrames(n); }
    template <typename Pred>
    static bool StepUntil(Pred pred, int limit) {
        return testing_support::StepFramesUntil(pred, limit);
    }
    void StartTreatment(int complaint) {
        LevelManager::set_forcedComplaint(complaint);
        Scene_Game::GetInstance()->StartMiniGame(MiniGameType::dentist, [this](bool ok) { result = ok; });
        ASSERT_TRUE(StepUntil([] { return LevelManager::levelManager() != nullptr; }, 600));
    }
    static DentistAutoPlayer* AddHand() {
        return engine::GameObject::Create("Hand")->AddComponent<DentistAutoPlayer>();
    }
    // A press and release in the middle of the named object, as a player's mouse makes it.
    static void Tap(PointerHand& hand, const char* name) {
        glm::vec2 at;
        engine::GameObject* go = engine::GameObject::Find(name);
        ASSERT_NE(go, nullptr) << name;
        ASSERT_TRUE(PointerHand::ScreenCentre(go, at)) << name;
        hand.JumpTo(at);
        Step(2);
        hand.Press();
        Step(2);
        hand.Release();
        Step(2);
    }
    static bool DentistLoaded() {
        engine::Scene s = engine::SceneManager::GetSceneByName(DentistGame::DentistGameConst::SceneName);
        return s.IsValid() && s.isLoaded();
    }
};

// Each complaint the game can treat now is finished by the automatic player's pointer alone, and
// the hospital gets the success back and runs again.
TEST_F(DentistTreatmentTest, EveryBuiltComplaintIsFinishedWithThePointer) {
    // A copy: every round loads the assets again.
    const std::vector<int> built = DentistGame::DentistSceneData::GetInstance()->builtItems;
    for (int complaint : built) {
        for (std::uint64_t seed : {1u, 7u}) {
            SCOPED_TRACE("complaint " + std::to_string(complaint) + ", seed " + std::to_string(seed));
            TearDown();
            engine::Random::InitState(seed);
            result.reset();
            doneMessages = 0;
            SetUp();
            AddHand();
            StartTreatment(complaint);
            LevelManager* lm = LevelManager::levelManager();
            ASSERT_EQ(lm->thisCharacterItemsIndices, std::vector<int>{complaint});
            const int c = DentistGame::OrchidGlobalVariables::selectedCharacterIndex;
            EXPECT_TRUE(c == 1 || c == 3 || c == 5 || c == 6) << c;
            ASSERT_TRUE(StepUntil([&] { return result.has_value(); }, 60 * 60)) << "no result within a minute";
            EXPECT_TRUE(*result);
            EXPECT_EQ(doneMessages, 1);
            EXPECT_TRUE(doneValue);
            Step(3);
            EXPECT_FALSE(Scene_Game::GetInstance()->pause());
            EXPECT_FALSE(DentistLoaded());
            EXPECT_EQ(LevelManager::levelManager(), nullptr);
        }
    }
}

// From the hospital: the automatic player treats, the mini-game button comes up for a bed whose
// treatment can be played, the hand takes it, the loading screen brings the dentist screen, the
// treatment is won, and back in the hospital that bed's treatment is done at once and the
// hospital runs on, unpaused, with its camera and HUD.
TEST_F(DentistTreatmentTest, TheRoundTripFromTheHospitalFinishesTheBed) {
    TearDown();
    AutoPlayer::set_enabled(true);
    // The draws decide when a bed's treatment can be played; this seed offers one early.
    engine::Random::InitState(1);
    SetUp();
    // This trip is to be won: the hand leaves none.
    engine::GameObject::Find("AutoPlayer")->GetComponent<DentistAutoPlayer>()->leaveEvery = 0;
    std::int64_t treatedBefore = -1, treatedAfter = -1;
    int removes = 0;
    // The treatment says it is done before it leaves; the hospital hears the result after that.
    MessageSystem::AddListener("DentistDone", MessageSystem::Listener::Make(this, 3, [&](const MessageArgs*) {
        if (treatedBefore < 0) treatedBefore = engine::Counters::Get("treatments_done");
    }));
    MessageSystem::AddListener("RemoveDentist", MessageSystem::Listener::Make(this, 2, [&](const MessageArgs* v) {
        ++removes;
        EXPECT_TRUE(MessageArg<bool>(v, 0, false));
    }));
    bool sawLoading = false, sawDentist = false;
    ASSERT_TRUE(RunUntil([&] {
        sawLoading = sawLoading || engine::SceneManager::GetSceneByName("Scene_Splash").IsValid();
        sawDentist = sawDentist || DentistLoaded();
        if (removes == 1 && treatedAfter < 0) treatedAfter = engine::Counters::Get("treatments_done");
        return engine::Counters::Get("dentist_games_won") >= 1 && !DentistLoaded();
    }, 1200.0f)) << "no mini-game won in 20 minutes of play";
    EXPECT_TRUE(sawLoading);
    EXPECT_TRUE(sawDentist);
    // The bed's treatment finished with the message that brought the result.
    EXPECT_EQ(treatedAfter, treatedBefore + 1);
    Frames(3);
    Scene_Game* game = Scene_Game::GetInstance();
    EXPECT_FALSE(game->pause());
    EXPECT_TRUE(CameraManager::GetInstance()->GetComponent<engine::Camera>()->enabled()) << "the hospital camera is on";
    engine::GameObject* hud = engine::GameObject::Find("HUD");
    ASSERT_NE(hud, nullptr);
    auto* hudGroup = hud->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(hudGroup, nullptr);
    EXPECT_EQ(hudGroup->alpha(), 1.0f) << "the HUD shows again";
    // The hospital goes on: patients keep being treated.
    const std::int64_t treated = engine::Counters::Get("treatments_done");
    EXPECT_TRUE(RunUntil([&] { return engine::Counters::Get("treatments_done") > treated; }, 300.0f));
}

// The counters a tool advances: one quest of one phase, the item's record done only when its tool
// reports it, and then the treatment leaves on its own.
TEST_F(DentistTreatmentTest, PhaseCountersAndDoneRecordsAdvanceWithTheTools) {
    AddHand();
    StartTreatment(LevelManager::T_BadBreath);
    LevelManager* lm = LevelManager::levelManager();
    EXPECT_EQ(lm->numberOfPhases, 1);
    EXPECT_EQ(lm->phaseQuests, std::vector<int>{1});
    EXPECT_EQ(lm->phaseQuestsCompleted, std::vector<int>{0});
    ASSERT_EQ(lm->projectData.size(), 1u);
    EXPECT_FALSE(lm->projectData[LevelManager::T_BadBreath].isDone);
    EXPECT_TRUE(lm->projectData[LevelManager::T_BadBreath].detail.empty());
    // Every other complaint's tools are gone with their spots.
    for (const char* gone : {"Item13", "Item4", "Item0", "Drill1", "Item1", "Item20", "CrookedSpot", "Tartar1"})
        EXPECT_EQ(engine::GameObject::Find(gone), nullptr) << gone;
    ASSERT_TRUE(StepUntil([&] { return lm->projectData[LevelManager::T_BadBreath].isDone; }, 60 * 60));
    EXPECT_EQ(lm->phaseQuestsCompleted, std::vector<int>{1});
    EXPECT_TRUE(lm->CheckIfPhaseIsFinished());
    EXPECT_TRUE(lm->leaving());
    // A second report while leaving starts nothing more.
    lm->CheckIsDone(LevelManager::T_BadBreath);
    lm->QuitGame();
    ASSERT_TRUE(StepUntil([&] { return result.has_value(); }, 600));
    EXPECT_TRUE(*result);
    EXPECT_EQ(doneMessages, 1);
}

// Leaving through the quit button and its dialog, with the pointer: the hospital hears failure,
// though the treatment's own "done" message still carries true.
TEST_F(DentistTreatmentTest, QuittingMidTreatmentReportsFailure) {
    StartTreatment(LevelManager::T_BrushTooth);
    PointerHand hand;
    auto tap = [&](const char* name) { Tap(hand, name); };
    tap("OpenMouthButton");
    LevelManager* lm = LevelManager::levelManager();
    ASSERT_TRUE(StepUntil([&] { return lm->mouthOpen(); }, 300));
    tap("QuitButton");
    ASSERT_NE(engine::GameObject::Find("QuitDialog"), nullptr) << "the dialog shows";
    tap("ConfirmButton");
    ASSERT_TRUE(StepUntil([&] { return result.has_value(); }, 600));
    EXPECT_FALSE(*result);
    EXPECT_EQ(doneMessages, 1);
    EXPECT_TRUE(doneValue);
    Step(3);
    EXPECT_FALSE(Scene_Game::GetInstance()->pause());
    EXPECT_FALSE(DentistLoaded());
}

// The automatic player leaves a treatment as a person does, through the quit button and the
// dialog's confirm button, and the hospital hears the game was not finished; the standalone dentist
// scenario's treatment, whose run must come back finished, is never left.
TEST_F(DentistTreatmentTest, TheHandLeavesATreatmentThroughTheDialogButNotInTheScenario) {
    for (const bool scenario : {false, true}) {
        SCOPED_TRACE(scenario ? "the dentist scenario" : "from the hospital");
        TearDown();
        result.reset();
        doneMessages = 0;
        SetUp();
        DentistScenario::set_enabled(scenario);
        DentistAutoPlayer* hand = AddHand();
        hand->leaveEvery = 1;
        StartTreatment(LevelManager::T_BrushTooth);
        bool sawDialog = false, sawLeave = false;
        ASSERT_TRUE(StepUntil([&] {
            sawLeave = sawLeave || hand->doing() == "leave";
            if (auto* d = DentistGame::QuitDialog::instance()) sawDialog = sawDialog || d->gameObject()->activeInHierarchy();
            return result.has_value();
        }, 60 * 60));
        EXPECT_EQ(*result, scenario);
        EXPECT_EQ(sawDialog, !scenario);
        EXPECT_EQ(sawLeave, !scenario);
        EXPECT_EQ(engine::Counters::Get("dentist_games_quit"), scenario ? 0 : 1);
        Step(3);
        EXPECT_FALSE(Scene_Game::GetInstance()->pause());
        EXPECT_FALSE(DentistLoaded());
    }
}

// One treatment in every eight is left, whichever the seed: the draw picks which one of each eight.
TEST_F(DentistTreatmentTest, TheHandLeavesOneTreatmentInEveryEight) {
    for (std::uint64_t seed : {1u, 7u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TearDown();
        engine::Random::InitState(seed);
        SetUp();
        DentistAutoPlayer* hand = AddHand();
        hand->leaveEvery = DentistAutoPlayer::kLeaveEvery;
        ASSERT_EQ(hand->leaveEvery, 8);
        std::vector<int> left;
        for (int game = 0; game < 16; ++game) {
            result.reset();
            StartTreatment(LevelManager::T_BrushTooth);
            ASSERT_TRUE(StepUntil([&] { return result.has_value(); }, 60 * 60)) << "game " << game;
            if (!*result) left.push_back(game);
            ASSERT_TRUE(StepUntil([] { return !DentistLoaded(); }, 600));
        }
        ASSERT_EQ(left.size(), 2u);
        EXPECT_LT(left[0], 8);
        EXPECT_GE(left[1], 8);
    }
}

// The tartar chain: the scaler gets the drill's spots in the drill's order, and a spot opens to
// it only once the drill has finished that spot; before that the drill blinks.
TEST_F(DentistTreatmentTest, AChainedToolWorksASpotOnlyAfterTheFirstTool) {
    StartTreatment(LevelManager::T_StoneTooth);
    auto* drill = engine::GameObject::Find("Drill1")->GetComponent<HoldItemOverItem>();
    auto* scaler = engine::GameObject::Find("Item1")->GetComponent<HoldItemOverItem>();
    ASSERT_TRUE(drill->prepared());
    ASSERT_TRUE(scaler->prepared());
    ASSERT_FALSE(drill->targetItems.empty());
    ASSERT_EQ(scaler->targetItems.size(), drill->targetItems.size());
    for (std::size_t i = 0; i < drill->targetItems.size(); ++i)
        EXPECT_EQ(scaler->targetItems[i].get(), drill->targetItems[i].get()) << i;
    EXPECT_GE(static_cast<int>(drill->targetItems.size()), 2);
    EXPECT_LT(static_cast<int>(drill->targetItems.size()), 5);

    // Held over the first spot, as the drag leaves it while a finger holds the tool.
    scaler->GetComponent<ItemDragScript>()->isHoldingItem = true;
    engine::GameObject* spot = scaler->targetItems[0].get();
    for (int i = 0; i < 200; ++i) scaler->OnTriggerStay(spot);
    EXPECT_FLOAT_EQ(scaler->progressTimeByItem[0], scaler->progressTime);
    EXPECT_TRUE(drill->anim->IsInState("ItemBlinking"));

    drill->itemsDone[0] = true;
    for (int i = 0; i < 5; ++i) scaler->OnTriggerStay(spot);
    EXPECT_LT(scaler->progressTimeByItem[0], scaler->progressTime);
    // Only that spot: the next one is still the drill's.
    if (scaler->targetItems.size() > 1) {
        for (int i = 0; i < 5; ++i) scaler->OnTriggerStay(scaler->targetItems[1].get());
        EXPECT_FLOAT_EQ(scaler->progressTimeByItem[1], scaler->progressTime);
    }
}

// The brush works a spot while it moves over it, whichever way a person's hand goes; held still it
// does nothing.
TEST_F(DentistTreatmentTest, TheBrushWorksASpotMovedAnyWayButNotHeldStill) {
    StartTreatment(LevelManager::T_BrushTooth);
    auto* brush = engine::GameObject::Find("Item0")->GetComponent<HoldItemOverItem>();
    ASSERT_TRUE(brush->prepared());
    ASSERT_TRUE(brush->rub);
    ASSERT_FALSE(brush->targetItems.empty());
    brush->GetComponent<ItemDragScript>()->isHoldingItem = true;
    engine::GameObject* spot = brush->targetItems[0].get();
    const struct {
        glm::vec2 motion;
        bool works;
    } cases[] = {{{4, 0}, true}, {{-4, 0}, true}, {{0, 4}, true}, {{0, -4}, true}, {{-3, -3}, true}, {{0, 0}, false}};
    for (const auto& c : cases) {
        const float before = brush->progressTimeByItem[0];
        engine::Input::Mutable().mouseDelta = c.motion;
        for (int i = 0; i < 3; ++i) brush->OnTriggerStay(spot);
        if (c.works) EXPECT_LT(brush->progressTimeByItem[0], before) << c.motion.x << "," << c.motion.y;
        else EXPECT_FLOAT_EQ(brush->progressTimeByItem[0], before) << c.motion.x << "," << c.motion.y;
    }
}

// A tool whose list names a spot the screen does not have: the screen says so, naming the field,
// and the tool works with the spots that are there; the treatment can still be finished.
TEST_F(DentistTreatmentTest, ATargetListNamingAMissingSpotCostsOnlyThatSpot) {
    DentistGame::DentistSceneData d = *DentistGame::DentistSceneData::GetInstance();
    for (DentistGame::ItemDef& item : d.items)
        if (item.item == LevelManager::T_BadBreath) item.tools[0].targets[0] = "Nowhere";
    DentistGame::DentistSceneData::SetInstanceForTests(d);
    AddHand();
    StartTreatment(LevelManager::T_BadBreath);
    EXPECT_TRUE(engine::Log::Contains("items[3].tools[0].targets[0]: no target named \"Nowhere\"", engine::LogLevel::error));
    auto* spray = engine::GameObject::Find("Item10")->GetComponent<HoldItemOverItem>();
    EXPECT_GE(spray->targetItems.size(), 1u);
    EXPECT_LE(spray->targetItems.size(), 2u);
    ASSERT_TRUE(StepUntil([&] { return result.has_value(); }, 60 * 60));
    EXPECT_TRUE(*result);
}

// A pointer that leaves the screen while it holds a tool: the tool goes home, a line says why.
TEST_F(DentistTreatmentTest, APointerOffTheScreenSendsTheToolHome) {
    DentistAutoPlayer* autoHand = AddHand();
    StartTreatment(LevelManager::T_BrushTooth);
    LevelManager* lm = LevelManager::levelManager();
    auto* drag = engine::GameObject::Find("Item0")->GetComponent<ItemDragScript>();
    ASSERT_TRUE(StepUntil([&] { return drag->isHoldingItem; }, 600));
    // The test takes the pointer from the automatic player.
    engine::GameObject::Destroy(autoHand->gameObject());
    Step();
    engine::Input::Mutable().mouse = {-40.0f, 5000.0f};
    engine::Log::StartCapture();
    Step(2);
    EXPECT_FALSE(drag->isHoldingItem);
    EXPECT_TRUE(drag->returningToStartPosition);
    EXPECT_TRUE(engine::Log::Contains("the pointer left the screen"));
    // It reaches its place again.
    EXPECT_TRUE(StepUntil([&] { return !drag->returningToStartPosition; }, 600));
    EXPECT_FALSE(lm->leaving());
}

}  // namespace

namespace {

// The screen's own controls work with the mouse: the cog slides the strip with the turn-hand
// button out and back, that button turns its icon over, and the phase arrows slide the level a
// screen width and back (shown only for a treatment of several phases).
TEST_F(DentistTreatmentTest, TheSettingsTurnHandAndPhaseButtonsWorkWithThePointer) {
    StartTreatment(LevelManager::T_BrushTooth);
    PointerHand hand;
    LevelManager* lm = LevelManager::levelManager();
    auto* strip = engine::GameObject::Find("SettingsStrip");
    auto* turn = engine::GameObject::Find("TurnHandButton");
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(turn, nullptr);
    auto* slide = strip->GetComponent<engine::Animator>();
    const float restY = strip->transform()->localPosition().y;
    EXPECT_FALSE(engine::GameObject::Find("NextPhaseButton")) << "one phase: no arrows";

    Tap(hand, "SettingsButton");
    EXPECT_TRUE(slide->IsInState("OpenSettings"));
    Step(30);
    EXPECT_LT(strip->transform()->localPosition().y, restY - 60.0f) << "the strip came down from under the cog";

    EXPECT_NEAR(turn->transform()->localScale().x, 1.0f, 1e-3f);
    Tap(hand, "TurnHandButton");
    EXPECT_TRUE(lm->handAnimator->IsInState("FrontToBackTurn"));
    Step(30);
    EXPECT_NEAR(turn->transform()->localScale().x, -1.0f, 1e-3f) << "the icon turned over";
    Tap(hand, "TurnHandButton");
    EXPECT_TRUE(lm->handAnimator->IsInState("BackToFrontTurn"));

    Tap(hand, "SettingsButton");
    EXPECT_TRUE(slide->IsInState("CloseSettings"));
    Step(30);
    EXPECT_NEAR(strip->transform()->localPosition().y, restY, 0.5f);

    // A treatment of two phases shows the arrow forward; the level slides and the arrow back shows.
    lm->numberOfPhases = 2;
    lm->nextPhaseButton->SetActive(true);
    engine::Transform* layer = engine::GameObject::Find("LevelLayer")->transform();
    const float restX = layer->localPosition().x;
    Tap(hand, "NextPhaseButton");
    EXPECT_EQ(lm->currentPhase, 1);
    Step(40);
    EXPECT_NEAR(layer->localPosition().x, restX - 1280.0f, 0.5f);
    ASSERT_NE(engine::GameObject::Find("PreviousPhaseButton"), nullptr);
    Tap(hand, "PreviousPhaseButton");
    EXPECT_EQ(lm->currentPhase, 0);
    Step(40);
    EXPECT_NEAR(layer->localPosition().x, restX, 0.5f);
    EXPECT_FALSE(engine::GameObject::Find("PreviousPhaseButton")) << "back at the first phase";
    EXPECT_FALSE(lm->leaving()) << "none of them ends the treatment";
}

}  // namespace

namespace {

using testing_support::PlayingSounds;

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The treatment's music plays while its screen shows and stops with it, however the treatment
// ends: it used to loop on under the hospital after every trip.
TEST_F(DentistTreatmentTest, TheTreatmentsMusicStopsWithItsScreen) {
    for (const bool finish : {true, false}) {
        SCOPED_TRACE(finish ? "finished" : "quit");
        result.reset();
        if (finish) AddHand();
        StartTreatment(LevelManager::T_BrushTooth);
        ASSERT_TRUE(StepUntil([] { return Has(PlayingSounds(), "Music"); }, 120)) << "the music starts";
        if (!finish) {
            PointerHand hand;
            Tap(hand, "QuitButton");
            Tap(hand, "ConfirmButton");
        }
        ASSERT_TRUE(StepUntil([&] { return result.has_value() && !DentistLoaded(); }, 60 * 60));
        EXPECT_EQ(*result, finish);
        Step(3);
        EXPECT_FALSE(Has(PlayingSounds(), "Music")) << "the music went with the screen";
        if (auto* hand = engine::GameObject::Find("Hand")) engine::GameObject::Destroy(hand);
        Step(2);
    }
}

}  // namespace
