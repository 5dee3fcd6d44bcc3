// The mini-game button: it keeps the first treatment it is shown for, mirrors its bar, and a won
// game finishes the treatment at once while a lost one leaves it draining.
#include <gtest/gtest.h>

#include "hospital/RoomTestWorld.h"
#include "hospital_ui/IMiniGameLauncher.h"
#include "hospital_ui/UI_MiniGameBtn.h"
#include "platform/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

using room_test::TestAction;

// Plays a mini-game by hand against a treatment that is really running. The fixture puts the
// player at the room's first action and waits for it to run; each test then shows the button for
// that action, and most press it. The fake launcher only stores the game's callback, so the test
// decides when the game ends and how. A finished treatment shows up in the list that the action's
// completion callback fills, which lets a test tell a completed treatment from one that merely
// stopped.
class FakeLauncher : public engine::Behaviour, public IMiniGameLauncher {
public:
    // Registering as the current launcher is what lets the button's click reach this object; the
    // matching clear on destroy keeps a dead launcher from staying registered for the next test.
    void Awake() override { set_current(this); }
    void OnDestroy() override { clear_current(this); }
    void StartMiniGame(MiniGameType type, std::function<void(bool)> onComplete) override {
        started.push_back(type);
        // Kept instead of called, so the game counts as under way until the test answers. A second
        // start replaces the callback of the first.
        pending = std::move(onComplete);
    }
    std::vector<MiniGameType> started;
    std::function<void(bool)> pending;
};

class UI_MiniGameBtnTest : public room_test::RoomWorld {
protected:
    void SetUp() override {
        RoomWorld::SetUp();
        launcher = engine::GameObject::Create("Launcher")->AddComponent<FakeLauncher>();
        button = UI_MiniGameBtn::Build(engine::CreateUIObject("HUD")->transform());
        room = MakeRoom(RoomType::dentalRoom1, 2, 3);
        room->Init();
        room->m_RoomActions[0]->onComplete = [this](int i) { done.push_back(i); };
        Frame();
        Avatar* player = Player();
        room->m_RoomActions[0]->EnterByAvatar(player);
        // The treatment does not have to run in the frame the avatar enters, and the tests below
        // need it running before they show the button.
        RunUntil([&] { return room->m_RoomActions[0]->isRunning(); }, 1.0f);
    }
    FakeLauncher* launcher = nullptr;
    UI_MiniGameBtn* button = nullptr;
    ModelRoom* room = nullptr;
    std::vector<int> done;
};

TEST_F(UI_MiniGameBtnTest, SlidesInForTheFirstActionAndMirrorsItsBar) {
    EXPECT_FALSE(button->isShown());
    EXPECT_EQ(button->m_Layer->anchoredPosition().x, UI_MiniGameBtn::kHiddenX);
    button->Show("tooth", room->m_RoomActions[0]);
    button->Show("tooth", room->m_RoomActions[1]);
    EXPECT_EQ(button->action(), room->m_RoomActions[0]) << "a second show keeps the first action";
    // Long enough for the slide to end and for the treatment to pass a tenth, so the comparison of
    // the two bars cannot succeed with both still at zero.
    Run(0.3f + 0.5f);
    EXPECT_NEAR(button->m_Layer->anchoredPosition().x, 0.0f, 0.5f);
    EXPECT_NEAR(button->m_Progress->fillAmount(), room->m_RoomActions[0]->progress(), 0.02f);
    EXPECT_GT(button->m_Progress->fillAmount(), 0.1f);
}

TEST_F(UI_MiniGameBtnTest, AWonGameFinishesTheTreatmentAtOnceALostOneLeavesItRunning) {
    button->Show("tooth", room->m_RoomActions[0]);
    button->OnClick();
    ASSERT_EQ(launcher->started.size(), 1u);
    EXPECT_EQ(launcher->started[0], MiniGameType::dentist);
    // A loss leaves the button up with its action, so the second click below can start another
    // game for the same treatment.
    launcher->pending(false);
    EXPECT_TRUE(done.empty());
    EXPECT_TRUE(button->isShown());
    EXPECT_TRUE(room->m_RoomActions[0]->isRunning());

    button->OnClick();
    launcher->pending(true);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0], 0);
    EXPECT_FALSE(button->isShown());
    Run(0.5f);
    EXPECT_NEAR(button->m_Layer->anchoredPosition().x, UI_MiniGameBtn::kHiddenX, 0.5f);
}

// A treatment that stopped while the game ran (its worker stepped off) is not completed by the
// win: completing it would free the bed's patient without a treatment, and the bed would stay taken.
TEST_F(UI_MiniGameBtnTest, AWinForATreatmentThatNoLongerRunsLeavesTheBedAsItIs) {
    button->Show("tooth", room->m_RoomActions[0]);
    button->OnClick();
    ASSERT_EQ(launcher->started.size(), 1u);
    // Stopped between the click and the result, so the win arrives for an action that was valid
    // when the game began.
    room->m_RoomActions[0]->ChangeStepToStop();
    ASSERT_FALSE(room->m_RoomActions[0]->isRunning());
    launcher->pending(true);
    EXPECT_TRUE(done.empty());
    EXPECT_TRUE(engine::Log::Contains("no longer running"));
}

// The log line is the only trace of a needless hide, so the first check must come before the
// button has ever been shown.
TEST_F(UI_MiniGameBtnTest, HidingAHiddenButtonWritesNothing) {
    button->Hide();
    EXPECT_FALSE(engine::Log::Contains("Hide minigame btn"));
    button->Show("tooth", room->m_RoomActions[0]);
    button->Hide();
    EXPECT_TRUE(engine::Log::Contains("Hide minigame btn"));
}

}  // namespace
