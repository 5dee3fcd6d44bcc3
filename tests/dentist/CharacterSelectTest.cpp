// The character selection over the running hospital: the carousel settles on the nearest patient
// from wherever it was let go (but not while a fling is still fast), an arrow takes one press per
// pause, the arrows show whether there is anything further, locked patients cannot be chosen, and
// the screen's locks and the unlock after a treatment read the stored list by one rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/FrameSteps.h"
#include "support/HospitalGameFixture.h"
#include "support/PlayingSounds.h"
#include "dentist/CharacterSelectScene.h"
#include "dentist/DentistSceneData.h"
#include "dentist/LevelSelectManager.h"
#include "dentist/OrchidGlobalVariables.h"
#include "dentist/OrchidMenuManager.h"
#include "dentist/ScrollRectSnapController.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "dentist/LevelManager.h"
#include "game/DentistAutoPlayer.h"
#include "game/DentistScenario.h"
#include "game/PointerHand.h"
#include "game/Scene_Game.h"
#include "hospital_ui/CameraManager.h"
#include "hospital_ui/MainUIManager.h"
#include "platform/Camera.h"

namespace {

using DentistGame::LevelSelectManager;
using DentistGame::OrchidGlobalVariables;
using DentistGame::ScrollRectSnapController;
using engine::GameObject;

bool Playing(const std::string& name) { return testing_support::IsPlaying(name); }

class CharacterSelectTest : public testing_support::HospitalGameTest {
protected:
    LevelSelectManager* lsm = nullptr;
    ScrollRectSnapController* snap = nullptr;
    engine::ScrollView* scroll = nullptr;

    void TearDown() override {
        engine::Input::Reset();
        HospitalGameTest::TearDown();
    }
    void Start() override {
        wardwalk::RegisterGameContent();
        HospitalGameTest::Start();
        // The process-wide flags as a fresh start of the dentist screens leaves them.
        OrchidGlobalVariables::playLoadingDepart = false;
        OrchidGlobalVariables::playCharacterUnlockAnimation = false;
    }
    // Opens the selection over the hospital, as the standalone game does, and (unless asked not
    // to) lets it settle.
    void Open(bool settle = true) {
        engine::SceneManager::LoadScene(DentistGame::kCharacterSelectScene, engine::LoadSceneMode::Additive);
        Step(2);
        lsm = LevelSelectManager::lsm();
        ASSERT_NE(lsm, nullptr);
        snap = GameObject::FindObjectOfType<ScrollRectSnapController>();
        ASSERT_NE(snap, nullptr);
        ASSERT_TRUE(snap->ready());
        scroll = snap->scrollView();
        ASSERT_NE(scroll, nullptr);
        if (settle) {
            ASSERT_TRUE(Settle());
        }
    }
    static void Step(int n = 1) { testing_support::StepFrames(n); }
    // The screen gone, and the unlock list stored as given (nullptr: none, a fresh install).
    static void Store(const char* stored) {
        engine::SceneManager::UnloadSceneAsync(DentistGame::kCharacterSelectScene);
        Step(5);
        engine::PlayerPrefs::DeleteKey(OrchidGlobalVariables::kCharacterKey);
        if (stored) engine::PlayerPrefs::SetString(OrchidGlobalVariables::kCharacterKey, stored);
    }
    // Until it stands on a character, and one frame more (the sizes follow a frame behind).
    bool Settle(int limit = 600) {
        Step();
        const bool settled = testing_support::StepFramesUntil(
            [this] { return !snap->lerping && scroll->velocity() == glm::vec2(0.0f); }, limit);
        Step();
        return settled && !snap->lerping;
    }
    float Snap(int k) const { return snap->snapPositions[static_cast<std::size_t>(k)]; }
    void PlaceAt(float x) {
        auto* rt = engine::RectTransform::Of(snap->gameObject());
        rt->set_anchoredPosition({x, rt->anchoredPosition().y});
    }
    // Settled on patient k, whichever the screen opened on.
    void StandOn(int k) {
        PlaceAt(Snap(k));
        scroll->StopMovement();
        ASSERT_TRUE(Settle());
        ASSERT_EQ(snap->currentCharacter, k);
    }
    // A tap on an object's middle: press one frame, let go the next.
    void Tap(GameObject* go) {
        glm::vec2 at;
        ASSERT_TRUE(PointerHand::ScreenCentre(go, at)) << go->name();
        auto& s = engine::Input::Mutable();
        s.mouse = at;
        s.held[0] = true, s.down[0] = true;
        Step();
        s.held[0] = false, s.up[0] = true;
        Step();
    }
    GameObject* Cell(int k) const { return lsm->listOfLevels[static_cast<std::size_t>(k)]->transform()->parent()->gameObject(); }
    bool LockShown(int k) const {
        engine::Transform* lock = Cell(k)->transform()->Find("LockImage");
        auto* img = lock ? lock->gameObject()->GetComponent<engine::Image>() : nullptr;
        return img && img->isActiveAndEnabled();
    }
};

TEST_F(CharacterSelectTest, LetGoAnywhereItSettlesOnTheNearestCharacter) {
    Open();
    const float t = snap->currentCharCheckTemp;  // half a step
    const int n = static_cast<int>(snap->snapPositions.size());
    ASSERT_EQ(n, 7);
    struct Case {
        const char* where;
        float x;
        int expect;
    } cases[] = {
        {"far past the first", Snap(0) + 3 * t, 0},
        {"just short of half a step before the first", Snap(0) + t - 1, 0},
        {"on the third", Snap(2), 2},
        {"nearer the third than the fourth", Snap(2) - t + 2, 2},
        {"nearer the fourth than the third", Snap(3) + t - 2, 3},
        {"a hair before the fifth", Snap(4) + 0.5f, 4},
        {"half a step past the last", Snap(6) - t, 6},
        {"far past the last", Snap(6) - 4 * t, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        PlaceAt(c.x);
        scroll->StopMovement();
        ASSERT_TRUE(Settle());
        EXPECT_EQ(snap->currentCharacter, c.expect);
        EXPECT_FLOAT_EQ(snap->ListPosition(), Snap(c.expect));
        // The middle one is drawn full size, its neighbours at the small size.
        EXPECT_NEAR(Cell(c.expect)->transform()->localScale().x, snap->focusedElementScale, 1e-4f);
        if (c.expect > 0) {
            EXPECT_NEAR(Cell(c.expect - 1)->transform()->localScale().x, snap->unfocusedElementsScale, 1e-4f);
        }
    }
}

TEST_F(CharacterSelectTest, ADragAnywhereInTheWindowCarriesTheRowAndItSettlesWhereLetGo) {
    Open();
    StandOn(0);
    auto rectOf = [](GameObject* go) { return engine::RectTransform::Of(go)->GetScreenRect(nullptr); };
    const engine::Rect first = rectOf(lsm->listOfLevels[0].get()), second = rectOf(lsm->listOfLevels[1].get());
    const float step = (second.x + second.width * 0.5f) - (first.x + first.width * 0.5f);
    // From the empty window between the first two cards, 1.3 patients to the left, slowly, then
    // held still a moment before letting go.
    const glm::vec2 from((first.x + first.width + second.x) * 0.5f, first.y + first.height * 0.5f);
    ASSERT_EQ(engine::EventSystem::RaycastTop(from).gameObject->name(), "Clip") << "the window's surface is under the pointer";
    auto& in = engine::Input::Mutable();
    in.mouse = from;
    in.held[0] = true, in.down[0] = true;
    Step();
    for (int i = 1; i <= 60; ++i) {
        in.mouse = from - glm::vec2(step * 1.3f * static_cast<float>(i) / 60.0f, 0.0f);
        Step();
    }
    EXPECT_TRUE(scroll->dragging());
    EXPECT_EQ(snap->currentCharacter, 1) << "the row followed the finger";
    Step(30);
    in.held[0] = false, in.up[0] = true;
    Step();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(snap->currentCharacter, 1);
    EXPECT_FLOAT_EQ(snap->ListPosition(), Snap(1));
    EXPECT_FALSE(lsm->choosing()) << "a drag is not a choice";
}

TEST_F(CharacterSelectTest, AFlingStillFasterThanTheSnapSpeedDoesNotSettle) {
    Open();
    StandOn(0);
    scroll->set_velocity({-2500.0f, 0.0f});
    bool started = false;
    int fastFrames = 0;
    for (int i = 0; i < 400 && !started; ++i) {
        const float v = std::fabs(scroll->velocity().x);  // what the carousel reads this frame
        Step();
        if (snap->lerping) {
            started = true;
            EXPECT_LT(v, ScrollRectSnapController::kSnapSpeed) << "settled while still fast";
        } else {
            EXPECT_GE(v, ScrollRectSnapController::kSnapSpeed) << "slow, and not settling";
            ++fastFrames;
        }
    }
    ASSERT_TRUE(started);
    EXPECT_GT(fastFrames, 30);
    ASSERT_TRUE(Settle());
    EXPECT_GT(snap->currentCharacter, 1) << "the fling carried it along";
    EXPECT_FLOAT_EQ(snap->ListPosition(), Snap(snap->currentCharacter));
}

TEST_F(CharacterSelectTest, AnArrowTakesOnePressPerPause) {
    Open();
    GameObject* forward = snap->forwardButton.get();
    GameObject* backward = snap->backwardButton.get();
    StandOn(0);
    Tap(forward);
    Step(6);  // 0.13 s in all
    Tap(forward);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(snap->currentCharacter, 1) << "two presses within 0.4 s move one character";
    EXPECT_FLOAT_EQ(snap->ListPosition(), Snap(1));
    Step(30);
    Tap(forward);
    ASSERT_TRUE(Settle());
    Step(30);
    Tap(forward);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(snap->currentCharacter, 3);
    Step(30);
    Tap(backward);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(snap->currentCharacter, 2);
}

// The screen opens ready: the row stands on the newest open patient from its first frame, drawn
// full size between small neighbours, the arrows as its place says, and nothing glides in.
TEST_F(CharacterSelectTest, TheRowOpensSettledOnTheNewestOpenPatient) {
    struct Case {
        const char* stored;  // nullptr: a fresh install
        int shown;
    } cases[] = {
        {nullptr, 1},
        {"ja,ja,bugi,botko,nein,nein,nein,nein,nein,nein", 3},
        {"ja,ja,ja,ja,ja,ja,ja,nein,nein,nein", 6},  // the last card
        {"ja,ja,ja,ja,ja,ja,ja,ja,ja,gazmen", 6},    // the newest has no card: the last card
    };
    auto active = [](const engine::ObjectRef<GameObject>& b) { return b->GetComponent<engine::Button>()->interactable(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "fresh");
        Store(c.stored);
        engine::SceneManager::LoadScene(DentistGame::kCharacterSelectScene, engine::LoadSceneMode::Additive);
        Step();  // the first frame drawn
        lsm = LevelSelectManager::lsm();
        snap = GameObject::FindObjectOfType<ScrollRectSnapController>();
        ASSERT_TRUE(lsm && snap && snap->ready());
        scroll = snap->scrollView();
        const int n = static_cast<int>(snap->snapPositions.size());
        for (int frame = 0; frame < 30; ++frame, Step()) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            EXPECT_EQ(snap->currentCharacter, c.shown);
            ASSERT_FLOAT_EQ(snap->ListPosition(), Snap(c.shown));
            EXPECT_EQ(scroll->velocity(), glm::vec2(0.0f));
            EXPECT_NEAR(Cell(c.shown)->transform()->localScale().x, snap->focusedElementScale, 1e-4f);
            for (int k : {c.shown - 1, c.shown + 1})
                if (k >= 0 && k < n) {
                    EXPECT_NEAR(Cell(k)->transform()->localScale().x, snap->unfocusedElementsScale, 1e-4f) << k;
                }
            EXPECT_EQ(active(snap->backwardButton), c.shown > 0);
            EXPECT_EQ(active(snap->forwardButton), c.shown < n - 1);
        }
    }
}

TEST_F(CharacterSelectTest, TheArrowsShowWhetherThereIsAnythingFurther) {
    Open();
    snap->lerpingSpeed = 0.0f;  // held where it is placed
    const float half = snap->spacing * 0.5f;
    auto active = [](GameObject* b) { return b->GetComponent<engine::Button>()->interactable(); };
    struct Case {
        float x;
        bool backward, forward;
    } cases[] = {
        {Snap(0), false, true},        {Snap(0) - half + 1, false, true}, {Snap(0) - half - 1, true, true},
        {Snap(3), true, true},         {Snap(6) + half + 1, true, true},  {Snap(6) + half - 1, true, false},
        {Snap(6), true, false},
    };
    for (const Case& c : cases) {
        PlaceAt(c.x);
        Step();
        EXPECT_EQ(active(snap->backwardButton.get()), c.backward) << c.x;
        EXPECT_EQ(active(snap->forwardButton.get()), c.forward) << c.x;
        const float alpha = snap->forwardButton->GetComponent<engine::Image>()->color().a;
        EXPECT_FLOAT_EQ(alpha, c.forward ? 1.0f : 0.3f) << c.x;
    }
}

TEST_F(CharacterSelectTest, ALockedPatientCannotBeChosenAndAnUnlockedOneStartsTheCurtain) {
    Open();
    std::optional<int> chosen;
    lsm->onCharacterChosen = [&](int k) { chosen = k; };
    // Patient 3 is locked on a fresh install: its card shakes, the wrong-choice sound plays, the
    // index is stored, and nothing else happens.
    ASSERT_TRUE(LockShown(3));
    PlaceAt(Snap(3));
    ASSERT_TRUE(Settle());
    Tap(lsm->listOfLevels[3].get());
    EXPECT_EQ(OrchidGlobalVariables::selectedCharacterIndex, 3);
    EXPECT_TRUE(Cell(3)->GetComponent<engine::Animator>()->IsInState("CharacterLocked"));
    EXPECT_TRUE(Playing("WrongFruitBlenderedSound"));
    EXPECT_FALSE(lsm->choosing());
    Step(300);
    EXPECT_FALSE(chosen.has_value());

    // Patient 9 has no card: choosing it only stores the index.
    lsm->SelectCharacter(9);
    EXPECT_EQ(OrchidGlobalVariables::selectedCharacterIndex, 9);
    EXPECT_FALSE(lsm->choosing());
    EXPECT_FALSE(Playing("CharacterSelected"));
    EXPECT_TRUE(lsm->gameObject()->GetComponent<engine::GraphicRaycaster>()->enabled());

    // Patient 1 is open: chosen, the screen stops taking touches, and once the curtain is down the
    // choice is handed on.
    PlaceAt(Snap(1));
    ASSERT_TRUE(Settle());
    Tap(lsm->listOfLevels[1].get());
    EXPECT_EQ(OrchidGlobalVariables::selectedCharacterIndex, 1);
    EXPECT_TRUE(lsm->choosing());
    EXPECT_TRUE(Playing("CharacterSelected"));
    EXPECT_FALSE(lsm->gameObject()->GetComponent<engine::GraphicRaycaster>()->enabled());
    Step(60);
    EXPECT_FALSE(chosen.has_value()) << "not before the pause and the curtain";
    ASSERT_TRUE(testing_support::StepFramesUntil([&] { return chosen.has_value(); }, 240));
    EXPECT_EQ(*chosen, 1);
    auto* curtain = lsm->menuManager->loadingHolder.get();
    EXPECT_TRUE(curtain->blocksRaycasts());
    EXPECT_TRUE(curtain->transform()->GetChild(0)->gameObject()->GetComponent<engine::Animator>()->IsInState("LoadingDown"));
}

// The stored list, however it was written, gives the screen's locks and the newest patient; the
// unlock after a treatment with that patient opens exactly the next one on the screen.
TEST_F(CharacterSelectTest, TheScreensLocksAndTheUnlockAfterATreatmentReadTheListAlike) {
    struct Case {
        const char* stored;  // nullptr: a fresh install
        std::vector<int> open;
        int newest;
        int afterUnlock;  // the newest once a treatment with the newest has unlocked the next
    } cases[] = {
        {nullptr, {0, 1}, 1, 2},
        {"ja,ja,bugi,nein,nein,nein,nein,nein,nein,nein", {0, 1, 2}, 2, 3},     // as the unlock writes it
        {"ja,ja,sugi,bugi,nein,nein,nein,nein,nein,nein", {0, 1, 2, 3}, 3, 4},  // names one slot along
        {"ja,ja,ja,ja,ja,ja,ja,ja,ja,gazmen", {0, 1, 2, 3, 4, 5, 6}, 9, 9},
        {"ja,ja,nein", {0, 1}, 1, 2},                                           // short: the rest locked
        {"ja,nein,nein,nein,nein,nein,nein,nein,nein,nein", {0, 1}, 1, 2},      // the first two always open
        {" ja , ja , botko ,nein", {0, 1, 2}, 2, 3},
        {"", {0, 1}, 1, 2},
        // An empty entry is locked; an entry after it stays open, and filling the gap joins them.
        {"ja,ja,,smotko,nein", {0, 1, 3}, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "fresh");
        Store(c.stored);
        Open();
        EXPECT_EQ(OrchidGlobalVariables::characterLocks.size(), 10u);
        EXPECT_EQ(OrchidGlobalVariables::lastUnlockedCharacterIndex, c.newest);
        for (int k = 0; k < 7; ++k) {
            const bool open = std::find(c.open.begin(), c.open.end(), k) != c.open.end();
            EXPECT_EQ(LockShown(k), !open) << "patient " << k;
        }
        if (!c.stored) {
            EXPECT_EQ(engine::PlayerPrefs::GetString(OrchidGlobalVariables::kCharacterKey), OrchidGlobalVariables::kDefaultLocks);
        }
        if (c.newest >= 9) continue;
        // A treatment with the newest patient, then the next-patient button: the next one opens.
        OrchidGlobalVariables::selectedCharacterIndex = c.newest;
        lsm->menuManager->NextPatientPressed();
        engine::SceneManager::UnloadSceneAsync(DentistGame::kCharacterSelectScene);
        Step(5);
        Open(false);
        EXPECT_EQ(OrchidGlobalVariables::lastUnlockedCharacterIndex, c.afterUnlock);
        EXPECT_EQ(snap->currentCharacter, std::min(c.afterUnlock, 6)) << "the unlocked patient is in the middle";
        // The newly opened patient loses its padlock in view, the screen held from touches until
        // then; every other lock is as the list says.
        auto* curtain = lsm->menuManager->loadingHolder.get();
        EXPECT_TRUE(LockShown(c.afterUnlock));
        EXPECT_TRUE(curtain->blocksRaycasts());
        ASSERT_TRUE(testing_support::StepFramesUntil([curtain] { return !curtain->blocksRaycasts(); }, 240));
        EXPECT_FALSE(OrchidGlobalVariables::playCharacterUnlockAnimation);
        for (int k = 0; k < 7; ++k) EXPECT_EQ(LockShown(k), k > c.afterUnlock) << "after the unlock, patient " << k;
    }
}

}  // namespace

namespace {

// The standalone game as a person plays it, round after round: the selection, the chosen
// patient's treatment, the next-patient button after it (which unlocks the next patient), and the
// selection again with that patient open. The automatic player's hand does the tapping.
class CharacterSelectRoundsTest : public CharacterSelectTest {
protected:
    void BeforeStart() override {
        DentistScenario::set_enabled(true);
        DentistGame::LevelManager::set_forcedComplaint(DentistGame::LevelManager::T_CorrectTooth);
    }
    void TearDown() override {
        DentistScenario::ResetForTests();
        DentistGame::LevelManager::set_forcedComplaint(-1);
        CharacterSelectTest::TearDown();
    }
};

// What a person sees of the hospital: whether it runs, whether its camera draws it, and whether
// its HUD shows and takes touches.
struct HospitalView {
    bool running, drawn, hud;
    bool operator==(const HospitalView&) const = default;
};
std::ostream& operator<<(std::ostream& o, const HospitalView& v) {
    return o << "running " << v.running << ", drawn " << v.drawn << ", HUD " << v.hud;
}
HospitalView Hospital() {
    Scene_Game* game = Scene_Game::GetInstance();
    CameraManager* cameras = CameraManager::GetInstance();
    engine::CanvasGroup* hud = nullptr;
    if (MainUIManager* ui = game ? game->ui() : nullptr)
        if (engine::Canvas* overlay = ui->m_OverlayCanvas.get()) hud = overlay->GetComponent<engine::CanvasGroup>();
    return {game && !game->pause(), cameras && cameras->camera() && cameras->camera()->enabled(),
            hud && hud->alpha() == 1.0f && hud->interactable()};
}
constexpr HospitalView kHospitalShown{true, true, true};
constexpr HospitalView kHospitalCovered{false, false, false};

TEST_F(CharacterSelectRoundsTest, TheHospitalIsNeitherRunNorDrawnUnderTheSelectionAndComesBackAfterATreatment) {
    GameObject::Create("Hand")->AddComponent<DentistAutoPlayer>()->takeMiniGames = false;
    using DentistGame::LevelManager;
    ASSERT_TRUE(testing_support::StepFramesUntil([] { return LevelSelectManager::lsm() != nullptr; }, 120));
    EXPECT_EQ(Hospital(), kHospitalCovered) << "the selection is up";
    ASSERT_TRUE(testing_support::StepFramesUntil([] { return LevelManager::levelManager() != nullptr; }, 1200));
    EXPECT_EQ(Hospital(), kHospitalCovered) << "the treatment is up";
    ASSERT_TRUE(testing_support::StepFramesUntil([] { return DentistScenario::result().has_value(); }, 6000));
    EXPECT_EQ(Hospital(), kHospitalShown) << "back from the treatment";
    // The hospital runs and shows until the selection comes again, and is covered once it does.
    ASSERT_TRUE(testing_support::StepFramesUntil(
        [] {
            LevelSelectManager* l = LevelSelectManager::lsm();
            return l && l->nextPatientPanel && l->nextPatientPanel->activeInHierarchy();
        },
        600));
    EXPECT_EQ(Hospital(), kHospitalCovered) << "the selection is up again";
}

TEST_F(CharacterSelectRoundsTest, AFinishedTreatmentBringsTheNextPatientButtonWhichOpensTheNextPatient) {
    GameObject::Create("Hand")->AddComponent<DentistAutoPlayer>()->takeMiniGames = false;
    using DentistGame::LevelManager;
    // Round one: the newest patient of a fresh install is the second.
    ASSERT_TRUE(testing_support::StepFramesUntil([] { return LevelManager::levelManager() != nullptr; }, 1200));
    EXPECT_EQ(OrchidGlobalVariables::selectedCharacterIndex, 1);
    Step(10);
    EXPECT_FALSE(engine::SceneManager::GetSceneByName(DentistGame::kCharacterSelectScene).isLoaded())
        << "the selection went once the treatment was up";
    ASSERT_TRUE(testing_support::StepFramesUntil([] { return DentistScenario::result().has_value(); }, 6000));
    EXPECT_TRUE(*DentistScenario::result());
    // Back on the selection, the button first; it unlocks the third patient and shows the screen
    // afresh with that patient open.
    ASSERT_TRUE(testing_support::StepFramesUntil(
        [] {
            LevelSelectManager* l = LevelSelectManager::lsm();
            return l && l->nextPatientPanel && l->nextPatientPanel->activeInHierarchy();
        },
        600));
    // By reference, not address: the new screen's manager may take the old one's memory.
    const engine::ObjectRef<LevelSelectManager> first(LevelSelectManager::lsm());
    ASSERT_TRUE(testing_support::StepFramesUntil([&first] { return LevelSelectManager::lsm() && !first; }, 600));
    EXPECT_EQ(engine::PlayerPrefs::GetString(OrchidGlobalVariables::kCharacterKey),
              "ja,ja,bugi,nein,nein,nein,nein,nein,nein,nein");
    lsm = LevelSelectManager::lsm();
    EXPECT_FALSE(lsm->nextPatientPanel->activeInHierarchy());
    // Its padlock comes off in view once the curtain has lifted.
    EXPECT_TRUE(LockShown(2));
    auto* curtain = lsm->menuManager->loadingHolder.get();
    ASSERT_TRUE(testing_support::StepFramesUntil([curtain] { return !curtain->blocksRaycasts(); }, 240));
    EXPECT_FALSE(LockShown(2));
    EXPECT_TRUE(LockShown(3));
    // Round two: the hand goes to the newly opened patient, and that one is treated.
    ASSERT_TRUE(testing_support::StepFramesUntil([] { return LevelManager::levelManager() != nullptr; }, 1200));
    EXPECT_EQ(OrchidGlobalVariables::selectedCharacterIndex, 2);
}

}  // namespace

namespace {

// Content that describes no selection screen: the standalone game draws the patient as the
// hospital does, rather than waiting for a screen that never comes.
class NoSelectionScreenTest : public CharacterSelectRoundsTest {
protected:
    void BeforeStart() override {
        CharacterSelectRoundsTest::BeforeStart();
        DentistGame::DentistSceneData data = *DentistGame::DentistSceneData::GetInstance();
        data.characterSelect.reset();
        DentistGame::DentistSceneData::SetInstanceForTests(std::move(data));
    }
    void TearDown() override {
        CharacterSelectRoundsTest::TearDown();
        DentistGame::DentistSceneData::ResetForTests();
    }
};

TEST_F(NoSelectionScreenTest, TheScenarioGoesStraightIntoATreatment) {
    ASSERT_TRUE(testing_support::StepFramesUntil([] { return DentistGame::LevelManager::levelManager() != nullptr; }, 600));
    EXPECT_EQ(LevelSelectManager::lsm(), nullptr);
    EXPECT_FALSE(engine::SceneManager::GetSceneByName(DentistGame::kCharacterSelectScene).isLoaded());
}

}  // namespace
