// The hospital HUD as the builder makes it: counters, tips, the show/hide switch, the sound toggle
// and the layout at the two screen sizes we ship for.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "support/HudTestScene.h"
#include "data/GameSettings.h"
#include "framework/GameConst.h"
#include "framework/GameManager.h"
#include "framework/MessageSystem.h"
#include "framework/SoundManager.h"
#include "hospital_ui/CameraManager.h"
#include "hospital_ui/HudBuilder.h"
#include "hospital_ui/HudReadout.h"
#include "hospital_ui/MainUIManager.h"
#include "hospital_ui/UI_Cash.h"
#include "hospital_ui/UI_Exp.h"
#include "hospital_ui/UI_Sound.h"
#include "hospital_ui/UI_Tip.h"
#include "platform/AudioManager.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/ObjectPool.h"
#include "platform/PlayerPrefs.h"
#include "platform/Scene.h"
#include "platform/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMetrics.h"

using namespace engine;

namespace {

// CashText picks the unit from the amount itself, before rounding: 999999 is still under a
// million, so it stays in thousands and rounds up to 1000.0K. Halves round upwards, so 1250 gives
// 1.25 and then 1.3K. Negative amounts are written in full however large they are, and the largest
// int must come through without overflow.
TEST(CashText, SmallAmountsInFullLargeOnesInThousandsAndMillions) {
    const struct {
        int cash;
        const char* text;
    } cases[] = {
        {0, "0"},           {999, "999"},         {1000, "1.0K"},          {1500, "1.5K"},
        {1250, "1.3K"},     {99949, "99.9K"},     {999999, "1000.0K"},    {1000000, "1.0M"},
        {2500000, "2.5M"},  {-5, "-5"},           {-1500, "-1500"},        {-2500000, "-2500000"},
        {2147483647, "2147.5M"},
    };
    for (const auto& c : cases) EXPECT_EQ(UI_Cash::CashText(c.cash), c.text) << c.cash;
}

// The level is one more than the number of thresholds reached, capped at the number of thresholds:
// 150 has passed only 100, so it is level 2, while 700 has passed all three and stays at 3. The
// bar width runs from bar.x to bar.y by exp over the next threshold, so 99 of 100 gives 20 + 200 *
// 0.99 = 218. With no thresholds the level is 0.
TEST(ExpBar, TotalAgainstTheNextThresholdAndFullPastTheLast) {
    const std::vector<int> levels{100, 300, 600};
    // Two widths, not a width and a height: x is the empty bar and y the full one.
    const glm::vec2 bar{20, 220};
    const struct {
        int exp;
        std::vector<int> levels;
        int level;
        const char* text;
        float width;
    } cases[] = {
        {150, levels, 2, "150/300", 120},  // half way between the two widths
        {700, levels, 3, "600/600", 220},
        {600, levels, 3, "600/600", 220},  // reaching the last threshold is the top level
        {0, levels, 1, "0/100", 20},
        {99, levels, 1, "99/100", 218},
        {300, levels, 3, "300/600", 120},  // the count is not relative to the level's start
        {50, {0, 100}, 2, "50/100", 120},
        {-5, {0}, 1, "0/0", 220},  // a zero threshold shows a full bar, not 0/0 of a width
        {10, {}, 0, "0/0", 220},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exp);
        const UI_Exp::View v = UI_Exp::Compute(c.exp, c.levels, bar);
        EXPECT_EQ(v.level, c.level);
        EXPECT_EQ(v.levelText, std::to_string(c.level));
        EXPECT_EQ(v.expText, c.text);
        EXPECT_FLOAT_EQ(v.barWidth, c.width);
    }
}

// Loads a fresh HUD scene for each test. The counters read `cash` and `exp` when a message
// arrives, so a test sets the member first and then sends the message; changing the member alone
// leaves the labels as they were.
class HudTest : public testing_support::EngineTest {
protected:
    // Statics shared by the whole process are reset before the scene loads, so the HUD is built
    // from default preferences, unmuted and at 1280 x 720. The last frame lets the new scene run
    // once before the test touches it.
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        Screen::SetSize(1280, 720);
        GameManager::ResetForTests();
        PlayerPrefs::DeleteAll();
        auto b = std::make_unique<SilentAudioBackend>();
        // Taken before the move, which leaves `b` empty. AudioController owns the backend from
        // then on, so this pointer is good only until TearDown replaces the backend.
        audio = b.get();
        AudioController::SetBackend(std::move(b));
        testing_support::LoadHudScene(hud, cash, exp);
        Frames(1);
    }
    // The readout source is cleared because it reaches the fixture's own `cash` and `exp`, which
    // die with the test. The rest puts back process-wide state that would otherwise leak into the
    // next test.
    void TearDown() override {
        EngineTest::TearDown();
        HudReadout::SetSource({});
        GameSettings::ResetForTests();
        GameManager::ResetForTests();
        AudioController::SetBackend(nullptr);
        PlayerPrefs::DeleteAll();
        Screen::SetSize(1280, 720);
    }
    // Listeners run inside this call, which is why tests read the labels straight afterwards
    // without running a frame.
    static void Send(const std::string& message) { MessageSystem::TriggerListener(message, nullptr); }
    ObjectPool* TipPool() const { return ObjectPools::Find("UI"); }
    // Gives -1 when there is no pool, so a missing pool cannot pass for one with no tips up.
    int TipsUp() const { return TipPool() ? TipPool()->CountSpawned() : -1; }
    // One frame with the pointer at `p` pressed and one with it released.
    static void Tap(const glm::vec2& p) {
        auto& s = Input::Mutable();
        s.mouse = p;
        s.held[0] = s.down[0] = true;
        Frames(1);
        // The one-frame down flag is left to BeginFrame, while `held` stays set until it is
        // cleared by hand below. Without this call the release frame would look like a second
        // press.
        Input::BeginFrame();
        s.held[0] = false;
        s.up[0] = true;
        Frames(1);
        Input::BeginFrame();
    }
    // The rect is in screen pixels, the same space as the mouse position, so the result can go
    // straight to Tap.
    static glm::vec2 Centre(RectTransform* rt) {
        const Rect r = rt->GetScreenRect(nullptr);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    HudObjects hud;
    // An empty value stands for a scene with no player, which is different from a player who has
    // 0.
    std::optional<int> cash = 0;
    std::optional<int> exp = 0;
    // Not owned; used to count how often a clip was really started.
    SilentAudioBackend* audio = nullptr;
};

TEST_F(HudTest, BuildsEveryPieceAndWiresTheManagers) {
    ASSERT_TRUE(hud.ui && hud.cash && hud.exp && hud.sound && hud.particles && hud.camera);
    EXPECT_EQ(MainUIManager::GetInstance(), hud.ui);
    EXPECT_EQ(CameraManager::GetInstance(), hud.camera);
    EXPECT_EQ(hud.ui->m_OverlayCanvas.get(), hud.overlayCanvas);
    EXPECT_EQ(hud.ui->m_CameraCanvas.get(), hud.cameraCanvas);
    EXPECT_EQ(hud.cameraCanvas->worldCamera(), hud.camera->camera());
    EXPECT_TRUE(ObjectPools::Find("Particle"));
    ASSERT_TRUE(TipPool());
    EXPECT_TRUE(TipPool()->FindTemplate("UI_Tip"));
}

// Both the init message and the cash message must refresh the label, and each is tried with a new
// amount so that a stale label shows up.
TEST_F(HudTest, CashCounterFollowsTheBus) {
    Text* label = hud.cash->m_CashTxt.get();
    ASSERT_TRUE(label);
    cash = 1500;
    Send(GameConst::Message_Init());
    EXPECT_EQ(label->text(), "1.5K");
    cash = 2500000;
    Send(GameConst::Message_Change_Cash());
    EXPECT_EQ(label->text(), "2.5M");
    // 42 would read "42", so a label still at "2.5M" proves that the experience message did not
    // refresh it.
    cash = 42;
    Send(GameConst::Message_Change_Exp());  // not the counter's message
    EXPECT_EQ(label->text(), "2.5M");
    cash.reset();  // no player in the scene: the counter keeps what it showed
    Send(GameConst::Message_Change_Cash());
    EXPECT_EQ(label->text(), "2.5M");
}

// Uses the built HUD's own bar widths instead of fixed numbers: 150 of 300 must land midway
// between them, and 700, past the last threshold, on the full width.
TEST_F(HudTest, ExperienceCounterShowsLevelTextAndBar) {
    const glm::vec2 size = hud.exp->m_BarSize;
    ASSERT_LT(size.x, size.y);
    RectTransform* bar = hud.exp->m_Bar.get();
    ASSERT_TRUE(bar);
    // Kept from before the first update to show that only the bar's width is driven by experience.
    const float height = bar->sizeDelta().y;
    exp = 150;
    Send(GameConst::Message_Change_Exp());
    EXPECT_EQ(hud.exp->m_LevelTxt->text(), "2");
    EXPECT_EQ(hud.exp->m_ExpTxt->text(), "150/300");
    EXPECT_FLOAT_EQ(bar->size().x, (size.x + size.y) / 2);
    EXPECT_FLOAT_EQ(bar->size().y, height);
    exp = 700;
    Send(GameConst::Message_Init());
    EXPECT_EQ(hud.exp->m_LevelTxt->text(), "3");
    EXPECT_EQ(hud.exp->m_ExpTxt->text(), "600/600");
    EXPECT_FLOAT_EQ(bar->size().x, size.y);
}

// The message system outlives the scene, so a listener left behind would be called for a destroyed
// object at the next message. The frames give the asynchronous unload time to finish before the
// counts are read.
TEST_F(HudTest, CountersStopListeningWithTheirScene) {
    SceneManager::UnloadSceneAsync("Scene_Game");
    Frames(3);
    for (const std::string* m : {&GameConst::Message_Init(), &GameConst::Message_Change_Cash(),
                                 &GameConst::Message_Change_Exp(), &GameConst::Message_NotEnough_Cash()})
        EXPECT_EQ(MessageSystem::ListenerCount(*m), 0) << *m;
}

TEST_F(HudTest, TwoTipsInOneFrameEachOnItsOwnObjectBackInThePoolAfterTheirTime) {
    hud.ui->ShowTip("All Treatment rooms are fully booked !");
    hud.ui->ShowTip("There is no treatment room yet!");
    ASSERT_EQ(TipsUp(), 2);
    // Tips sit under the overlay canvas in the order they were asked for, so tips[0] is the first
    // message. Children that are switched off are skipped, as a tip back in the pool keeps its
    // object.
    std::vector<UI_Tip*> tips;
    for (Transform* t : hud.overlayCanvas->transform()->children())
        if (auto* tip = t->gameObject()->GetComponent<UI_Tip>(); tip && t->gameObject()->activeSelf()) tips.push_back(tip);
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_NE(tips[0]->gameObject(), tips[1]->gameObject());
    EXPECT_EQ(tips[0]->m_Text->text(), "All Treatment rooms are fully booked !");
    EXPECT_EQ(tips[1]->m_Text->text(), "There is no treatment room yet!");
    for (UI_Tip* tip : tips) {
        // The plate fits its message with room to spare.
        TextMeasureRequest m;
        const std::string plain = tip->m_Text->plainText();
        m.text = plain;
        m.fontSize = tip->m_Text->fontSize();
        m.bold = true;
        // The padding counts twice, once for each side of the text; the 0.01 allows for float
        // rounding.
        EXPECT_GE(RectTransform::Of(tip->gameObject())->size().x, TextMetrics::Measure(m).x + 2 * UI_Tip::kPadding - 0.01f);
        EXPECT_EQ(tip->transform()->localScale(), glm::vec3(1, 0, 1));  // about to pop open
        EXPECT_EQ(RectTransform::Of(tip->gameObject())->anchoredPosition(), glm::vec2(0, 0));
    }
    // 1.75 s at 60 frames a second is 105 frames; a frame short of it they are still up.
    Frames(104);
    EXPECT_EQ(TipsUp(), 2);
    for (UI_Tip* tip : tips) {
        // At 104 / 60 = 1.733 s the rise to 200 and the fade are almost but not quite over, hence
        // the tolerances.
        EXPECT_NEAR(RectTransform::Of(tip->gameObject())->anchoredPosition().y, 200, 5);
        EXPECT_LT(tip->GetComponent<CanvasGroup>()->alpha(), 0.05f);
    }
    Frames(2);
    EXPECT_EQ(TipsUp(), 0);
    // The pointers are still good here because a returned tip is switched off, not destroyed.
    for (UI_Tip* tip : tips) EXPECT_FALSE(tip->gameObject()->activeSelf());
}

// Samples one tip at 16, 46 and 76 frames, then waits until frame 116, past its 105-frame life.
// Rising starts before fading, so at the second sample the tip has moved but is still fully
// opaque.
TEST_F(HudTest, TipTimelinePopsStaysThenRisesAndFades) {
    hud.ui->ShowTip("x");
    UI_Tip* tip = nullptr;
    for (Transform* t : hud.overlayCanvas->transform()->children())
        if (auto* c = t->gameObject()->GetComponent<UI_Tip>(); c && t->gameObject()->activeSelf()) tip = c;
    ASSERT_TRUE(tip);
    auto* group = tip->GetComponent<CanvasGroup>();
    RectTransform* rt = RectTransform::Of(tip->gameObject());
    Frames(16);  // 0.27 s: open
    EXPECT_NEAR(tip->transform()->localScale().y, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, 0.0f);
    Frames(30);  // 0.77 s: rising, not yet fading
    EXPECT_GT(rt->anchoredPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    Frames(30);  // 1.27 s: fading
    EXPECT_LT(group->alpha(), 1.0f);
    // Reused from the pool, a tip starts afresh.
    Frames(40);
    // With the only tip back in the pool, the next ShowTip must reuse that object, so `tip`,
    // `group` and `rt` describe the new tip as well. No frame runs before the checks: the reset
    // has to happen within ShowTip.
    ASSERT_EQ(TipsUp(), 0);
    hud.ui->ShowTip("again");
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_EQ(rt->anchoredPosition(), glm::vec2(0, 0));
    EXPECT_EQ(TipsUp(), 1);
    EXPECT_EQ(tip->m_Text->text(), "again");
}

TEST_F(HudTest, NotEnoughCashShowsItsTip) {
    Send(GameConst::Message_NotEnough_Cash());
    ASSERT_EQ(TipsUp(), 1);
    bool found = false;
    // `found` is overwritten by each active tip, which is enough because exactly one is up.
    for (Transform* t : hud.overlayCanvas->transform()->children())
        if (auto* tip = t->gameObject()->GetComponent<UI_Tip>(); tip && t->gameObject()->activeSelf())
            found = tip->m_Text->text() == "Not enough money !";
    EXPECT_TRUE(found);
}

// The switch works at once on both canvases, so no frame is needed between setting it and reading
// the groups.
TEST_F(HudTest, ShowAllFadesAndLocksBothCanvasesAndLeavesOnesWithoutAGroup) {
    CanvasGroup* groups[] = {hud.overlayCanvas->GetComponent<CanvasGroup>(),
                             hud.cameraCanvas->GetComponent<CanvasGroup>()};
    hud.ui->set_showAll(false);
    for (CanvasGroup* g : groups) {
        ASSERT_TRUE(g);
        EXPECT_EQ(g->alpha(), 0.0f);
        EXPECT_FALSE(g->interactable());
        EXPECT_FALSE(g->blocksRaycasts());
    }
    // While hidden the sound toggle does not take a tap.
    const bool muted = GameManager::mute();
    Tap(Centre(RectTransform::Of(hud.sound->gameObject())));
    EXPECT_EQ(GameManager::mute(), muted);
    hud.ui->set_showAll(true);
    for (CanvasGroup* g : groups) {
        EXPECT_EQ(g->alpha(), 1.0f);
        EXPECT_TRUE(g->interactable());
        EXPECT_TRUE(g->blocksRaycasts());
    }
    // The frame lets the destruction take effect. After it groups[1] dangles, so only groups[0] is
    // read from here on.
    GameObject::Destroy(groups[1]);
    Frames(1);
    hud.ui->set_showAll(false);  // the camera canvas has no group now: nothing to do there, no crash
    EXPECT_EQ(groups[0]->alpha(), 0.0f);
}

// The clip is made from samples in memory, so no sound file is needed. The crossed-out mark is
// hidden by scale, 0 when sound is on and 1 when muted, rather than by switching its object off.
TEST_F(HudTest, SoundToggleMutesAndMusicAskedForWhileMutedStartsOnUnmute) {
    SoundManager* sm = GameManager::Instance()->soundManager();
    sm->AddSound("theme", AudioClip::FromSamples("theme", std::vector<float>(44100, 0.1f)), true);
    RectTransform* off = hud.sound->m_Off.get();
    ASSERT_TRUE(off);
    hud.sound->Refresh();
    EXPECT_EQ(off->transform()->localScale(), glm::vec3(0.0f));
    const glm::vec2 at = Centre(RectTransform::Of(hud.sound->gameObject()));
    Tap(at);
    EXPECT_TRUE(GameManager::mute());
    EXPECT_EQ(PlayerPrefs::GetInt("game.mute", 0), 1);
    EXPECT_EQ(off->transform()->localScale(), glm::vec3(1.0f));
    GameManager::PlaySound("theme");
    // The request made while muted reaches no backend but is remembered: PlaySound is not called
    // again, yet the count is 1 after unmuting.
    EXPECT_EQ(audio->StartCount("theme"), 0);
    Tap(at);
    EXPECT_FALSE(GameManager::mute());
    EXPECT_EQ(off->transform()->localScale(), glm::vec3(0.0f));
    EXPECT_EQ(audio->StartCount("theme"), 1);
}

// The scale follows the 1280 x 720 design size, so 1920 / 1280 gives 1.5. Canvases are updated by
// hand after each resize because no frame runs here to lay them out again.
TEST_F(HudTest, LayoutFitsTheCornersAtBothScreenSizes) {
    const struct {
        int w, h;
        float scale;
    } screens[] = {{1280, 720, 1.0f}, {1920, 1080, 1.5f}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.w);
        Screen::SetSize(s.w, s.h);
        Canvas::ForceUpdateCanvases();
        EXPECT_FLOAT_EQ(hud.overlayCanvas->scaleFactor(), s.scale);
        const Rect cashR = RectTransform::Of(hud.cash->gameObject())->GetScreenRect(nullptr);
        const Rect expR = RectTransform::Of(hud.exp->gameObject())->GetScreenRect(nullptr);
        const Rect soundR = RectTransform::Of(hud.sound->gameObject())->GetScreenRect(nullptr);
        const Rect screen{0, 0, static_cast<float>(s.w), static_cast<float>(s.h)};
        for (const Rect& r : {cashR, expR, soundR}) {
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.x + r.width, screen.width + 0.01f);
            EXPECT_LE(r.y + r.height, screen.height + 0.01f);
        }
        // Cash at the top left, 24 x 20 authored pixels in; experience right below it.
        EXPECT_NEAR(cashR.x, 24 * s.scale, 0.01f);
        // Screen y grows upwards, so the top edge is y + height: 720 - 20 = 700 at the small size
        // and 1080 - 30 = 1050 at the large one.
        EXPECT_NEAR(cashR.y + cashR.height, s.h - 20 * s.scale, 0.01f);
        EXPECT_LT(expR.y + expR.height, cashR.y);
        EXPECT_GT(expR.y, s.h * 0.7f);
        // Sound at the top right.
        EXPECT_NEAR(soundR.x + soundR.width, s.w - 24 * s.scale, 0.01f);
        EXPECT_NEAR(soundR.y + soundR.height, s.h - 20 * s.scale, 0.01f);
        EXPECT_NEAR(soundR.width, 72 * s.scale, 0.01f);
        // The cash text stays readable: 36 authored pixels, scaled.
        EXPECT_EQ(hud.cash->m_CashTxt->fontSize(), 36);
    }
}

}  // namespace
