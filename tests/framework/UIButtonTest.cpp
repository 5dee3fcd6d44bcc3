// The panels' button: press scaling, its press events, the click sound, and its fades.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "framework/GameManager.h"
#include "framework/Panel_Core.h"
#include "framework/Panel_CoreUtils.h"
#include "framework/SoundManager.h"
#include "framework/UIButton.h"
#include "platform/AudioManager.h"
#include "platform/Input.h"
#include "platform/PlayerPrefs.h"
#include "platform/Prefab.h"
#include "platform/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace engine;

namespace {

AudioClipPtr Clip(const std::string& name) {
    return AudioClip::FromSamples(name, std::vector<float>(4410, 0.1f));
}

// Records the button's events by name in the order they arrive. The framework manager is not
// created here, so tests that need it call GameManager::Instance() first.
class UIButtonTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        GameManager::ResetForTests();
        PlayerPrefs::DeleteAll();
        auto b = std::make_unique<SilentAudioBackend>();
        audio = b.get();
        // Installed before any test can create a manager, so that its sounds go to the recording
        // backend.
        AudioController::SetBackend(std::move(b));
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        canvas = CreateUIObject("Canvas")->AddComponent<Canvas>();
        GameObject* go = CreateUIObject("Button", canvas->transform());
        RectTransform::Of(go)->set_sizeDelta({200, 100});
        // Gives the button a graphic that the pointer can hit.
        go->AddComponent<Image>();
        button = go->AddComponent<UIButton>();
        // One listener serves all four events and tells them apart by address. The pointer e is
        // captured by value, because the loop variable is gone when the event fires.
        for (auto* e : {&button->onPointerDown, &button->onPointerUp, &button->onPointerExit, &button->onPointerEnter})
            e->AddListener([this, e] {
                events.push_back(e == &button->onPointerDown  ? "down"
                                 : e == &button->onPointerUp  ? "up"
                                 : e == &button->onPointerExit ? "exit"
                                                               : "enter");
            });
        button->onClick.AddListener([this] { events.push_back("click"); });
    }
    void TearDown() override {
        EngineTest::TearDown();
        GameManager::ResetForTests();
        SoundManager::SetLocator(nullptr);
        AudioController::SetBackend(nullptr);
        // This is static and is written when the framework manager starts, so it would otherwise
        // carry over to the next test.
        UIButton::clickSoundGlobalID.clear();
        Input::Reset();
    }
    // The press or release belongs to the first frame only. The remaining frames let tweens run,
    // so frames is the total: 20 means one pointer frame and 19 plain ones.
    void Step(glm::vec2 p, bool down = false, bool up = false, int frames = 1) {
        PointerFrame(p, down, up);
        if (frames > 1) Frames(frames - 1);
    }
    float Scale() const { return button->transform()->localScale().x; }

    SilentAudioBackend* audio = nullptr;
    Canvas* canvas = nullptr;
    UIButton* button = nullptr;
    std::vector<std::string> events;
    // The button spans x 540 to 740 around the screen centre, so kOff is 260 pixels past its right
    // edge.
    const glm::vec2 kOn{640, 360}, kOff{1000, 360};
};

TEST_F(UIButtonTest, PressShrinksAndReleaseOverItClicks) {
    GameManager::Instance();
    Step(kOn);
    Step(kOn, true, false, 20);  // 20 frames: well past the 0.15 s tween
    EXPECT_NEAR(Scale(), 0.9f, 1e-4f);
    EXPECT_TRUE(button->m_IsDown);
    Step(kOn, false, true, 20);
    EXPECT_NEAR(Scale(), 1.0f, 1e-4f);
    // The hover before the press left no "enter" here, and "up" comes before "click".
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_FALSE(button->m_IsDown);
}

TEST_F(UIButtonTest, LeavingScalesBackAndReleaseOutsideDoesNotClick) {
    GameManager::Instance();
    Step(kOn);
    Step(kOn, true, false, 20);
    Step(kOff, false, false, 20);
    EXPECT_NEAR(Scale(), 1.0f, 1e-4f);
    // The press survives leaving the button; only the roll-over flag drops. The button is shrunk
    // while both are set, which is why coming back shrinks it again.
    EXPECT_TRUE(button->m_IsDown);
    EXPECT_FALSE(button->m_IsRollOver);
    Step(kOn, false, false, 20);  // back over it while still held
    EXPECT_NEAR(Scale(), 0.9f, 1e-4f);
    Step(kOff, false, false, 20);
    Step(kOff, false, true, 20);
    EXPECT_NEAR(Scale(), 1.0f, 1e-4f);
    // Enter and exit are reported here only for moves made while the press is held. The release
    // outside still gives "up", but no click follows.
    EXPECT_EQ(events, (std::vector<std::string>{"down", "exit", "enter", "exit", "up"}));
    EXPECT_EQ(audio->StartCount("default-click"), 0);
}

TEST_F(UIButtonTest, NonInteractableButtonIgnoresPresses) {
    GameManager::Instance();
    button->set_interactable(false);
    Step(kOn);
    Step(kOn, true, false, 20);
    Step(kOn, false, true, 20);
    EXPECT_NEAR(Scale(), 1.0f, 1e-6f);
    EXPECT_TRUE(events.empty());
    // Locked by a canvas group above it as well.
    button->set_interactable(true);
    // The button's own flag is on again, so the group above it is the only thing that blocks the
    // press.
    canvas->gameObject()->AddComponent<CanvasGroup>()->set_interactable(false);
    Step(kOn, true, false, 20);
    Step(kOn, false, true, 20);
    EXPECT_TRUE(events.empty());
}

TEST_F(UIButtonTest, ClickSoundIsOwnThenGlobalThenDefault) {
    GameManager::Instance();
    // The manager must exist before this, both to take the sounds and because its start sets the
    // global click sound that each case then overwrites.
    GameManager::AddSound("own-click", Clip("own-click"), false);
    GameManager::AddSound("global-click", Clip("global-click"), false);
    struct Case {
        const char* own;
        const char* global;
        const char* heard;
    };
    const Case cases[] = {
        {"own-click", "global-click", "own-click"},
        {"", "global-click", "global-click"},
        {"", "", "default-click"},
    };
    for (const Case& c : cases) {
        button->clickSoundID = c.own;
        UIButton::clickSoundGlobalID = c.global;
        // Starts are compared with the count before the click, since the backend keeps counting
        // through all the cases.
        const int before = audio->StartCount(c.heard);
        button->OnClick();
        EXPECT_EQ(audio->StartCount(c.heard), before + 1) << c.heard;
    }
}

TEST_F(UIButtonTest, GlobalClickSoundComesFromTheFrameworkSettings) {
    // Cleared first, so a match below can only come from the manager's start.
    UIButton::clickSoundGlobalID.clear();
    GameManager::Instance();
    EXPECT_EQ(UIButton::clickSoundGlobalID, GameManager::settings().buttonGlobalSound);
}

TEST_F(UIButtonTest, ChangeAlphaRetargetsARunningFade) {
    int firstDone = 0, secondDone = 0;
    button->ChangeAlpha(0.0f, 1.0f, Ease::linear, [&] { ++firstDone; });
    // 30 frames are 0.5 s of a 1 s fade from 1 to 0.
    Frames(30);  // half way
    CanvasGroup* group = button->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_NEAR(group->alpha(), 0.5f, 0.02f);
    const int tweens = Tweens::activeCount();
    // The running fade is redirected from its current alpha. A second tween would leave two of
    // them writing the same alpha.
    button->ChangeAlpha(1.0f, 0.5f, Ease::linear, [&] { ++secondDone; });
    EXPECT_EQ(Tweens::activeCount(), tweens);  // no second fade
    // 0.25 s is half of the new 0.5 s fade, and half way from 0.5 to 1 is 0.75.
    Frames(15);
    EXPECT_NEAR(group->alpha(), 0.75f, 0.02f);  // from 0.5 towards 1 over 0.5 s
    Frames(20);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    // The callback of the replaced fade is dropped; only the one given last runs.
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 1);
    // The last argument sets a starting alpha, which shows immediately, before any frame has run.
    button->ChangeAlpha(0.0f, 1.0f, Ease::linear, {}, 0.0f, false, 0.3f);  // from: starts there now
    EXPECT_FLOAT_EQ(group->alpha(), 0.3f);
}

TEST_F(UIButtonTest, TextIsTheFirstLabelUnderTheButton) {
    EXPECT_EQ(button->text(), "");
    GameObject* label = CreateUIObject("Label", button->transform());
    label->AddComponent<Text>()->set_text("Buy");
    EXPECT_EQ(button->text(), "Buy");
    button->set_text("Sold");
    // The setter writes through to the label component and does not keep a separate copy of the
    // text.
    EXPECT_EQ(label->GetComponent<Text>()->text(), "Sold");
}

// ---------------------------------------------------------------- panels

class PanelTest : public UIButtonTest {
protected:
    void SetUp() override {
        UIButtonTest::SetUp();
        Prefabs::Register("TestPanel", [this](Transform* parent) {
            GameObject* panel = CreateUIObject("Panel", parent);
            GameObject* layer = CreateUIObject("Layer", panel->transform());
            GameObject* close = CreateUIObject("Close", layer->transform());
            close->AddComponent<Image>();
            // The core is added before its helper, so it can't find the helper at this moment. The
            // link in m_Tools has to be made later.
            core = panel->AddComponent<Panel_Core>();
            utils = panel->AddComponent<Panel_CoreUtils>();
            utils->m_ShowLayer = layer->transform();
            utils->m_CloseBtn = close->AddComponent<UIButton>();
            return panel;
        });
        Instantiate(*Prefabs::Find("TestPanel"), canvas->transform());
    }
    Panel_Core* core = nullptr;
    Panel_CoreUtils* utils = nullptr;
};

TEST_F(PanelTest, ShowPopsInHideShrinksAwayAndCloseButtonHides) {
    // A new panel starts hidden in two ways, by alpha and by scale, and showing it has to undo
    // both.
    EXPECT_EQ(utils->canvasGroup()->alpha(), 0.0f);
    EXPECT_EQ(utils->transform()->localScale(), glm::vec3(0.0f));
    EXPECT_EQ(core->m_Tools, utils);
    int shown = 0;
    core->Show([&] { ++shown; });
    // The close button stays locked until the pop ends, so the panel can't be closed half way
    // through opening.
    EXPECT_FALSE(utils->closeBtn()->interactable());
    // The panel's root goes to full size at once; the pop is played on the layer inside it.
    EXPECT_EQ(utils->transform()->localScale(), glm::vec3(1.0f));
    Frames(20);  // 0.33 s: the fade is done, the pop is not
    EXPECT_FLOAT_EQ(utils->canvasGroup()->alpha(), 1.0f);
    EXPECT_EQ(shown, 0);
    // 35 frames in all, about 0.58 s, which is past the end of the pop.
    Frames(15);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(utils->closeBtn()->interactable());
    EXPECT_EQ(utils->showLayer()->localScale(), glm::vec3(1.0f));

    utils->closeBtn()->onClick.Invoke();  // the close button hides the panel
    EXPECT_FALSE(utils->closeBtn()->interactable());
    Frames(20);
    EXPECT_FLOAT_EQ(utils->canvasGroup()->alpha(), 0.0f);
    EXPECT_EQ(utils->transform()->localScale(), glm::vec3(0.0f));
}

TEST_F(PanelTest, ShowDuringHideEndsShown) {
    utils->InstanceShow();
    core->Hide(nullptr);
    // Leaves the hide under way, so the next Show has to take over from it.
    Frames(5);
    core->Show(nullptr);
    // A full second gives a leftover hide time to finish. If it still did, it would set the root's
    // scale to 0 after the show.
    Frames(60);
    EXPECT_EQ(utils->transform()->localScale(), glm::vec3(1.0f));
    EXPECT_FLOAT_EQ(utils->canvasGroup()->alpha(), 1.0f);
    // Takes effect without a frame being run, unlike Hide, which plays over time.
    utils->InstanceHide();
    EXPECT_EQ(utils->showLayer()->localScale(), glm::vec3(0.0f));
    EXPECT_FALSE(utils->closeBtn()->interactable());
}

}  // namespace
