// The settings panel drawn in a real window at the two screen sizes we ship for: the card covers
// the middle of the screen over the shaded hospital, its title and every row's label and state are
// drawn in white, the sliders show their levels, and the keyboard's row stands out.
//
// The whole game in a window, too: Esc through SDL's own event queue opens the panel over the
// hospital, which then holds still, the arrow keys change a volume, Esc closes it, and the run
// replays headless to the same state.
//
// WARDWALK_WINDOW_TEST_PNG=<prefix> writes <prefix>-<width>x<height>.png of each size (and
// <prefix>-game.png of the game) to look at.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <filesystem>

#include <unistd.h>

#include "EngineFixture.h"
#include "avatars/PlayerManager.h"
#include "platform/Input.h"
#include "support/GameRun.h"
#include "data/GameSettings.h"
#include "framework/GameManager.h"
#include "hospital_ui/HudBuilder.h"
#include "hospital_ui/HudReadout.h"
#include "hospital_ui/Panel_Settings.h"
#include "platform/AudioManager.h"
#include "platform/GameObject.h"
#include "platform/PlayerPrefs.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/HudTestScene.h"
#include "support/UnpacedWindow.h"

using namespace engine;
using Row = Panel_Settings::Row;

namespace {

class SettingsPanelWindowTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override {
        HudReadout::SetSource({});
        GameSettings::ResetForTests();
        GameManager::ResetForTests();
        AudioController::SetBackend(nullptr);
        PlayerPrefs::DeleteAll();
        Time::set_timeScale(1.0f);
        EngineTest::TearDown();
    }
};

struct Shot {
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    glm::ivec3 At(int x, int y) const {
        const std::uint8_t* p = &pixels[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
        return {p[0], p[1], p[2]};
    }
    int Bright(const Rect& r) const {
        int n = 0;
        for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(h, static_cast<int>(r.y + r.height)); ++y)
            for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(w, static_cast<int>(r.x + r.width)); ++x) {
                const glm::ivec3 c = At(x, y);
                if (c.r > 200 && c.g > 200 && c.b > 200) ++n;
            }
        return n;
    }
};

Rect ScreenRectOf(Transform* t) { return RectTransform::Of(t->gameObject())->GetScreenRect(nullptr); }

TEST_F(SettingsPanelWindowTest, TheOpenPanelIsDrawnReadablyAtBothSizes) {
    const struct {
        int w, h;
    } sizes[] = {{1280, 720}, {1920, 1080}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.w);
        engine::Engine::ResetWorld();
        GameManager::ResetForTests();
        PlayerPrefs::DeleteAll();
        std::string error;
        std::unique_ptr<SdlBackend> backend = testing_support::OpenUnpacedWindow(size.w, size.h, &error);
        ASSERT_NE(backend, nullptr) << error;
        HudObjects hud;
        std::optional<int> cash = 120, exp = 40;
        testing_support::LoadHudScene(hud, cash, exp);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(backend->RunFrame());
        ASSERT_NE(hud.settings, nullptr);
        GameManager::set_musicVolume(0.7f);
        GameManager::set_effectVolume(0.3f);
        ASSERT_TRUE(hud.settings->Open());
        hud.settings->set_focus(Row::effects);
        for (int i = 0; i < 2; ++i) ASSERT_TRUE(backend->RunFrame());

        Shot shot;
        shot.pixels = backend->Capture(&shot.w, &shot.h);
        ASSERT_EQ(shot.w, size.w);
        if (const char* prefix = std::getenv("WARDWALK_WINDOW_TEST_PNG"))
            backend->WriteScreenshot(std::string(prefix) + "-" + std::to_string(size.w) + "x" + std::to_string(size.h) +
                                     ".png");

        Transform* card = hud.settings->panelRoot()->transform()->Find("Card");
        ASSERT_NE(card, nullptr);
        const Rect c = ScreenRectOf(card);
        // The card's own colour between the rows' edge and its border: a dark blue, not the floor.
        const glm::ivec3 edge = shot.At(static_cast<int>(c.x + 8), static_cast<int>(c.y + c.height / 2));
        EXPECT_LT(edge.r, 60);
        EXPECT_LT(edge.g, 60);
        EXPECT_GT(edge.b, edge.r);
        // White words: the title, every row's label and the switches' states, the two buttons.
        EXPECT_GT(shot.Bright(ScreenRectOf(card->Find("Title"))), 150) << "the title";
        for (const char* row : {"Music", "Effects", "Mute all sound", "Full screen", "Analytics"}) {
            Transform* r = card->Find(row);
            ASSERT_NE(r, nullptr) << row;
            EXPECT_GT(shot.Bright(ScreenRectOf(r->Find("Label"))), 60) << row;
        }
        for (Row row : {Row::mute, Row::fullScreen, Row::analytics, Row::resume, Row::quit})
            EXPECT_GT(shot.Bright(ScreenRectOf(hud.settings->button(row)->transform())), 25) << static_cast<int>(row);
        // The sliders: the music one filled further than the effects one.
        auto filled = [&](Row row) {
            const Rect r = ScreenRectOf(hud.settings->slider(row)->fillRect()->parentRect()->transform());
            int n = 0;
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                const glm::ivec3 p = shot.At(x, static_cast<int>(r.y + r.height / 2));
                n += (p.r + p.g + p.b) > 300;
            }
            return static_cast<float>(n) / r.width;
        };
        EXPECT_NEAR(filled(Row::music), 0.7f, 0.15f);
        EXPECT_NEAR(filled(Row::effects), 0.3f, 0.15f);
        // The keyboard's row is lighter than the one above it.
        auto plate = [&](const char* name) {
            const Rect r = ScreenRectOf(card->Find(name));
            return shot.At(static_cast<int>(r.x + 6), static_cast<int>(r.y + r.height / 2));
        };
        EXPECT_GT(plate("Effects").b, plate("Music").b + 20);

        hud.settings->Close();
        backend->Shutdown();
    }
}

TEST_F(SettingsPanelWindowTest, EscInTheRunningGameOpensThePanelAndTheRunReplaysTheSame) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("wardwalk-settings-window-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path journal = dir / "window.jsonl";
    auto backend = std::make_unique<SdlBackend>();
    backend->set_pacing(false);
    testing_support::BootRecorded(*backend, 3, "default", dir / "data", journal, 1280, 720);
    if (HasFatalFailure()) return;
    auto frame = [&] { ASSERT_TRUE(backend->RunFrame()); };
    for (int i = 0; i < 400 && !PlayerManager::GetInstance(); ++i) frame();
    ASSERT_NE(PlayerManager::GetInstance(), nullptr);
    for (int i = 0; i < 20; ++i) frame();
    auto press = [&](Key k) {
        backend->PushKey(k, true);
        frame();
        backend->PushKey(k, false);
        frame();
    };
    Panel_Settings* panel = Panel_Settings::GetInstance();
    ASSERT_NE(panel, nullptr);
    press(Key::Escape);
    ASSERT_TRUE(panel->isOpen());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    const double t = Time::timeAsDouble();
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(Time::timeAsDouble(), t) << "the hospital holds still behind the panel";
    if (const char* prefix = std::getenv("WARDWALK_WINDOW_TEST_PNG"))
        backend->WriteScreenshot(std::string(prefix) + "-game.png");

    const float effects = GameManager::effectVolume();
    press(Key::Down);
    press(Key::Left);
    press(Key::Left);
    EXPECT_NEAR(GameManager::effectVolume(), effects - 0.2f, 1e-4f);
    press(Key::Escape);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges()) << "closing the panel wrote the file";
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_GT(Time::timeAsDouble(), t);

    const std::string recorded = testing_support::QuitRecorded(*backend);
    backend.reset();
    testing_support::ForgetTheGame();
    Input::Reset();
    const fs::path report = dir / "replayed.json";
    const auto r = testing_support::RunWardwalk("--headless --replay " + journal.string() + " --report " + report.string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(testing_support::ReadJsonFile(report).value("state_digest", std::string("none")), recorded);
    PlayerPrefs::DeleteAll();
    fs::remove_all(dir);
}

}  // namespace
