// The settings panel on the hospital HUD, used as a player uses it: Esc and the gear open and close
// it and hold the game still meanwhile; the mouse drags the sliders and presses the switches; the
// keyboard chooses rows and changes them; and the choices come back after a restart through the
// preferences file.
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>

#include <unistd.h>

#include "EngineFixture.h"
#include "ads/AdsServices.h"
#include "support/HudTestScene.h"
#include "data/GameSettings.h"
#include "framework/GameManager.h"
#include "hospital_ui/HudBuilder.h"
#include "hospital_ui/HudReadout.h"
#include "hospital_ui/MainUIManager.h"
#include "hospital_ui/Panel_Settings.h"
#include "hospital_ui/UI_Sound.h"
#include "platform/AudioManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/PlayerPrefs.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

using namespace engine;
using Row = Panel_Settings::Row;
namespace fs = std::filesystem;

namespace {

class SettingsPanelTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = fs::temp_directory_path() / ("wardwalk-settings-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        PlayerPrefs::Open(dir);
        PlayerPrefs::DeleteAll();
        Boot();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Time::set_timeScale(1.0f);
        HudReadout::SetSource({});
        GameSettings::ResetForTests();
        GameManager::ResetForTests();
        AudioController::SetBackend(nullptr);
        PlayerPrefs::DeleteAll();
        Screen::TakeFullScreenRequest();
        Screen::SetSize(1280, 720);
        fs::remove_all(dir);
    }
    // The HUD scene as a start builds it, with the framework manager made afresh.
    void Boot() {
        Input::Reset();
        Screen::SetSize(1280, 720);
        Time::set_timeScale(1.0f);
        GameManager::ResetForTests();
        AudioController::SetBackend(std::make_unique<SilentAudioBackend>());
        GameManager::Instance();
        testing_support::LoadHudScene(hud, cash, exp);
        Frames(2);
        panel = hud.settings;
        ASSERT_NE(panel, nullptr);
    }
    static void Key(engine::Key k) {
        auto& s = Input::Mutable();
        s.keys[static_cast<size_t>(k)] = s.keysDown[static_cast<size_t>(k)] = true;
        Frames(1);
        Input::BeginFrame();
        s.keys[static_cast<size_t>(k)] = false;
        Frames(1);
        Input::BeginFrame();
    }
    // Presses at `from`, drags to `to` over a few frames and lets go.
    static void Drag(const glm::vec2& from, const glm::vec2& to) {
        auto& s = Input::Mutable();
        s.mouse = from;
        s.held[0] = s.down[0] = true;
        Frames(1);
        Input::BeginFrame();
        for (int i = 1; i <= 4; ++i) {
            s.mouse = from + (to - from) * (static_cast<float>(i) / 4.0f);
            Frames(1);
            Input::BeginFrame();
        }
        s.held[0] = false;
        s.up[0] = true;
        Frames(1);
        Input::BeginFrame();
    }
    static void Tap(const glm::vec2& p) { Drag(p, p); }
    static Rect ScreenRect(Component* c) { return RectTransform::Of(c->gameObject())->GetScreenRect(nullptr); }
    static glm::vec2 Centre(Component* c) {
        const Rect r = ScreenRect(c);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // The point `fraction` of the way along a slider's fill area.
    glm::vec2 Along(Row row, float fraction) const {
        Slider* s = panel->slider(row);
        RectTransform* area = s->fillRect()->parentRect();
        const Rect r = area->GetScreenRect(nullptr);
        return {r.x + r.width * fraction, r.y + r.height / 2};
    }

    fs::path dir;
    HudObjects hud;
    std::optional<int> cash = 0;
    std::optional<int> exp = 0;
    Panel_Settings* panel = nullptr;
};

TEST_F(SettingsPanelTest, EscAndTheGearOpenAndCloseItAndTheGameHoldsStillMeanwhile) {
    EXPECT_FALSE(panel->isOpen());
    EXPECT_FALSE(panel->panelRoot()->activeSelf());
    Key(Key::Escape);
    EXPECT_TRUE(panel->isOpen());
    EXPECT_TRUE(panel->panelRoot()->activeInHierarchy());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    const double t = Time::timeAsDouble();
    Frames(30);
    EXPECT_EQ(Time::timeAsDouble(), t) << "no game time passes while the panel is open";
    Key(Key::Escape);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_FALSE(panel->panelRoot()->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);

    // The gear, and the panel's "Resume".
    Tap(Centre(panel->gearButton()));
    EXPECT_TRUE(panel->isOpen());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Tap(Centre(panel->button(Row::resume)));
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(SettingsPanelTest, WhileSomethingElseHoldsTheGameOrTheHudIsOffItStaysShut) {
    // An advert card holds the game at scale 0; opening now would hand the card back the panel's
    // hold, so the panel stays shut and the card's scale is left as it is.
    Time::set_timeScale(0.0f);
    Key(Key::Escape);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Time::set_timeScale(1.0f);
    // A mini-game covers the hospital: the HUD is switched off, and Esc does not reach the panel.
    hud.ui->set_showAll(false);
    Key(Key::Escape);
    EXPECT_FALSE(panel->isOpen());
    hud.ui->set_showAll(true);
    Key(Key::Escape);
    EXPECT_TRUE(panel->isOpen());
}

TEST_F(SettingsPanelTest, TheMouseSetsTheVolumesAndTheSwitches) {
    ASSERT_TRUE(panel->Open());
    Frames(1);
    // Dragging the music slider to a quarter, then the effects slider from the middle to the end.
    Drag(Along(Row::music, 0.6f), Along(Row::music, 0.25f));
    EXPECT_NEAR(GameManager::musicVolume(), 0.25f, 0.02f);
    EXPECT_NEAR(PlayerPrefs::GetFloat("SoundMusicVolume", -1), GameManager::musicVolume(), 1e-6f);
    EXPECT_NEAR(panel->slider(Row::music)->value(), GameManager::musicVolume(), 1e-6f);
    Drag(Along(Row::effects, 0.5f), Along(Row::effects, 1.2f));  // past the end: full
    EXPECT_EQ(GameManager::effectVolume(), 1.0f);

    // The effects toggle turns them off, and the slider follows.
    Tap(Centre(panel->button(Row::effects)));
    EXPECT_EQ(GameManager::effectVolume(), 0.0f);
    Frames(1);
    EXPECT_EQ(panel->slider(Row::effects)->value(), 0.0f);

    // Mute, with the HUD's speaker crossed too.
    Tap(Centre(panel->button(Row::mute)));
    EXPECT_TRUE(GameManager::mute());
    EXPECT_EQ(hud.sound->m_Off->transform()->localScale(), glm::vec3(1.0f));

    // Full screen: stored, and asked of the window.
    Screen::TakeFullScreenRequest();
    Tap(Centre(panel->button(Row::fullScreen)));
    EXPECT_EQ(PlayerPrefs::GetInt(Panel_Settings::kFullScreenPreference, -1), 1);
    EXPECT_EQ(Screen::TakeFullScreenRequest(), 1);

    // Analytics off, stored where the start-up reads it.
    EXPECT_TRUE(AnalyticsChosen());
    Tap(Centre(panel->button(Row::analytics)));
    EXPECT_EQ(PlayerPrefs::GetInt(kAnalyticsPreference, -1), 0);

    // A press beside the card lands on the shade, not in the hospital; the panel stays.
    Tap({10, 10});
    EXPECT_TRUE(panel->isOpen());

    Tap(Centre(panel->button(Row::quit)));
    EXPECT_TRUE(Engine::quitRequested());
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(SettingsPanelTest, TheKeyboardChoosesRowsAndChangesThem) {
    GameManager::set_musicVolume(1.0f);
    GameManager::set_effectVolume(0.55f);  // as a drag may leave it
    Key(Key::Escape);
    ASSERT_TRUE(panel->isOpen());
    EXPECT_EQ(panel->focus(), Row::music);
    Key(Key::Left);
    Key(Key::Left);
    EXPECT_FLOAT_EQ(GameManager::musicVolume(), 0.8f);
    Key(Key::Enter);  // the music toggle: off
    EXPECT_EQ(GameManager::musicVolume(), 0.0f);
    Key(Key::Left);  // stays at 0
    EXPECT_EQ(GameManager::musicVolume(), 0.0f);

    Key(Key::Down);
    EXPECT_EQ(panel->focus(), Row::effects);
    Key(Key::Right);  // 0.55 -> whole tenths: 0.6
    EXPECT_FLOAT_EQ(GameManager::effectVolume(), 0.6f);
    for (int i = 0; i < 6; ++i) Key(Key::Right);
    EXPECT_EQ(GameManager::effectVolume(), 1.0f);

    Key(Key::Tab);
    EXPECT_EQ(panel->focus(), Row::mute);
    Key(Key::Enter);
    EXPECT_TRUE(GameManager::mute());
    Key(Key::Right);  // a switch flips either way
    EXPECT_FALSE(GameManager::mute());

    Key(Key::Tab);
    Key(Key::Tab);
    EXPECT_EQ(panel->focus(), Row::analytics);
    Key(Key::Enter);
    EXPECT_FALSE(AnalyticsChosen());

    Key(Key::Down);
    EXPECT_EQ(panel->focus(), Row::resume);
    Key(Key::Right);
    EXPECT_EQ(panel->focus(), Row::quit);
    Key(Key::Tab);  // wraps round to the top
    EXPECT_EQ(panel->focus(), Row::music);
    Key(Key::Up);
    EXPECT_EQ(panel->focus(), Row::quit);
    Key(Key::Up);
    Key(Key::Enter);  // Resume
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Engine::quitRequested());
}

// The mouse moving over a row gives it the keyboard's focus; a mouse standing still leaves the keys
// alone.
TEST_F(SettingsPanelTest, TheMouseMovingOverARowTakesTheKeyboardsFocus) {
    ASSERT_TRUE(panel->Open());
    Frames(1);
    auto& s = Input::Mutable();
    const Rect row = ScreenRect(panel->button(Row::fullScreen)->transform()->parent()->gameObject()->GetComponent<Image>());
    s.mouse = {row.x + 20, row.y + row.height / 2};  // over the row's label, not its switch
    Frames(2);
    Input::BeginFrame();
    EXPECT_EQ(panel->focus(), Row::fullScreen);
    Key(Key::Down);  // the mouse stays where it is
    EXPECT_EQ(panel->focus(), Row::analytics);
    s.mouse = Centre(panel->button(Row::quit)) + glm::vec2(3, 0);
    Frames(2);
    Input::BeginFrame();
    EXPECT_EQ(panel->focus(), Row::quit);
}

// What the player set is in the preferences file when the panel closes, and a start from that file
// (the framework settings' volumes applied as at every start) shows and plays it.
TEST_F(SettingsPanelTest, TheChoicesSurviveARestartThroughThePreferencesFile) {
    Key(Key::Escape);
    Drag(Along(Row::music, 0.5f), Along(Row::music, 0.3f));
    const float music = GameManager::musicVolume();
    ASSERT_NEAR(music, 0.3f, 0.02f);
    Key(Key::Down);
    for (int i = 0; i < 4; ++i) Key(Key::Left);  // effects 1 -> 0.6
    ASSERT_FLOAT_EQ(GameManager::effectVolume(), 0.6f);
    panel->Activate(Row::fullScreen);
    panel->Activate(Row::analytics);
    Key(Key::Escape);  // closing writes the file
    ASSERT_FALSE(PlayerPrefs::HasUnsavedChanges());

    // A new process: memory forgotten, the file read again, the framework manager made afresh.
    engine::Engine::ResetWorld();
    PlayerPrefs::DeleteAll();
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    Boot();
    EXPECT_FLOAT_EQ(GameManager::musicVolume(), music);
    EXPECT_FLOAT_EQ(GameManager::effectVolume(), 0.6f);
    EXPECT_EQ(PlayerPrefs::GetInt(Panel_Settings::kFullScreenPreference, 0), 1);
    EXPECT_FALSE(AnalyticsChosen());
    Panel_Settings::ApplyStoredWindowMode();
    EXPECT_EQ(Screen::TakeFullScreenRequest(), 1);
    ASSERT_TRUE(panel->Open());
    Frames(1);
    EXPECT_FLOAT_EQ(panel->slider(Row::music)->value(), music);
    EXPECT_FLOAT_EQ(panel->slider(Row::effects)->value(), 0.6f);
}

TEST_F(SettingsPanelTest, TheCardIsReadableAndOnScreenAtBothSizes) {
    ASSERT_TRUE(panel->Open());
    const struct {
        int w, h;
        float scale;
    } screens[] = {{1280, 720, 1.0f}, {1920, 1080, 1.5f}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.w);
        Screen::SetSize(s.w, s.h);
        Canvas::ForceUpdateCanvases();
        const Rect card = RectTransform::Of(panel->panelRoot()->transform()->Find("Card")->gameObject())
                              ->GetScreenRect(nullptr);
        EXPECT_GE(card.x, 0);
        EXPECT_GE(card.y, 0);
        EXPECT_LE(card.x + card.width, s.w + 0.01f);
        EXPECT_LE(card.y + card.height, s.h + 0.01f);
        EXPECT_NEAR(card.height, 560 * s.scale, 0.5f);
        // Every control lies inside the card, and the gear beside the sound toggle does not touch it.
        for (int i = 0; i < Panel_Settings::kRows; ++i) {
            const Rect r = ScreenRect(panel->button(static_cast<Row>(i)));
            EXPECT_GE(r.x, card.x);
            EXPECT_LE(r.x + r.width, card.x + card.width + 0.01f);
            EXPECT_GE(r.y, card.y);
            EXPECT_LE(r.y + r.height, card.y + card.height + 0.01f);
        }
        const Rect gear = ScreenRect(panel->gearButton());
        const Rect sound = ScreenRect(hud.sound);
        EXPECT_LE(gear.x + gear.width, sound.x);
        EXPECT_NEAR(gear.y, sound.y, 0.01f);
    }
}

}  // namespace
