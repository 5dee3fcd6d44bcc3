// The house adverts drawn in a real window over the HUD, at 1280x720 and 1920x1080: the
// interstitial card with its message and the rewarded card with its countdown ring cover the
// game (a dimmed screen around a pale card), and the close button and ring sit where the player
// looks for them. Set WARDWALK_AD_SCREENSHOTS=<folder> to keep the pictures
// (interstitial_1280x720.png, rewarded_1920x1080.png, ...).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "data/GameSettings.h"
#include "hospital_ui/HudBuilder.h"
#include "hospital_ui/HudReadout.h"
#include "platform/AdNetworkHouse.h"
#include "platform/AudioManager.h"
#include "platform/PlayerPrefs.h"
#include "platform/Time.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "support/UnpacedWindow.h"
#include "support/HudTestScene.h"

using namespace engine;

namespace {

struct AdScreenSize {
    int w, h;
};

class HouseAdWindowTest : public testing_support::EngineTest, public ::testing::WithParamInterface<AdScreenSize> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        backend = testing_support::OpenUnpacedWindow(GetParam().w, GetParam().h, &error);
        ASSERT_NE(backend, nullptr) << error;
        testing_support::LoadHudScene(hud, cash, exp);
        cash = 2500;
        exp = 150;
        for (int i = 0; i < 3; ++i) Frame();

        HouseAdSettings s;
        s.fillRate = 1;
        s.loadSeconds = 0;
        s.interstitialSeconds = 60;
        s.closableAfterSeconds = 0;
        s.rewardedSeconds = 600;
        s.interstitialMessages = {"Hire a doctor and let them treat patients while you collect"};
        s.rewardedMessages = {"Watch to the end for a bonus in your hospital"};
        s.bannerMessages = {"Wardwalk: hire doctors, grow your hospital"};
        net = std::make_unique<HouseAdNetwork>(s, 1);
        net->Initialize();
        Frame();
    }
    void TearDown() override {
        net.reset();
        if (backend) backend->Shutdown();
        HudReadout::SetSource({});
        GameSettings::ResetForTests();
        AudioController::SetBackend(nullptr);
        EngineTest::TearDown();
    }
    void Frame() { ASSERT_TRUE(backend->RunFrame()); }
    void ShowAndSnap(AdFormat format, const char* name) {
        net->Load(format, "unit");
        Frame();
        ASSERT_TRUE(net->IsReady(format, "unit"));
        net->Show(format, "unit");
        for (int i = 0; i < 3; ++i) Frame();
        ASSERT_TRUE(net->showing());
        pixels = backend->Capture(&w, &h);
        ASSERT_EQ(w, GetParam().w);
        if (const char* folder = std::getenv("WARDWALK_AD_SCREENSHOTS")) {
            std::filesystem::create_directories(folder);
            backend->WriteScreenshot(std::string(folder) + "/" + name + "_" + std::to_string(w) + "x" +
                                     std::to_string(h) + ".png");
        }
    }
    // RGB at a point given in 1280x720 canvas units from the bottom left (the cards scale with the
    // screen).
    glm::ivec3 At(float x, float y) const {
        const float k = static_cast<float>(w) / 1280.0f;
        const int px = static_cast<int>(x * k), py = static_cast<int>(y * k);
        const std::uint8_t* p = &pixels[(static_cast<size_t>(h - 1 - py) * w + px) * 4];
        return {p[0], p[1], p[2]};
    }
    int DarkPixels(float x0, float y0, float x1, float y1) const {
        const float k = static_cast<float>(w) / 1280.0f;
        int n = 0;
        for (int y = static_cast<int>(y0 * k); y < static_cast<int>(y1 * k); ++y)
            for (int x = static_cast<int>(x0 * k); x < static_cast<int>(x1 * k); ++x) {
                const std::uint8_t* p = &pixels[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
                if (p[0] < 90 && p[1] < 90 && p[2] < 110) ++n;
            }
        return n;
    }
    static bool Pale(glm::ivec3 c) { return c.r > 220 && c.g > 215 && c.b > 200; }
    static bool Dimmed(glm::ivec3 c) { return c.r < 90 && c.g < 90 && c.b < 90; }

    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<HouseAdNetwork> net;
    HudObjects hud;
    std::optional<int> cash, exp;
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
};

// The card spans 60..1220 by 40..680 of the 1280x720 canvas; its parts sit around (640, 360).
TEST_P(HouseAdWindowTest, TheInterstitialCardCoversTheGameWithItsMessage) {
    ShowAndSnap(AdFormat::interstitial, "interstitial");
    EXPECT_TRUE(Dimmed(At(25, 20)));
    EXPECT_TRUE(Dimmed(At(1260, 705))) << "the HUD corner is under the dim";
    EXPECT_TRUE(Pale(At(190, 110))) << "the card";
    // The message is drawn in dark ink across the lower half of the card.
    EXPECT_GT(DarkPixels(200, 200, 1080, 330), 1500);
    // The emblem: green, with a white cross in its middle.
    const glm::ivec3 disc = At(640 - 70, 456);
    EXPECT_GT(disc.g, disc.r + 60);
    EXPECT_TRUE(Pale(At(640, 456)));
    // The close button, dark, in the card's top-right corner.
    EXPECT_TRUE(Dimmed(At(1190, 628)));
}

TEST_P(HouseAdWindowTest, TheRewardedCardShowsItsCountdownRing) {
    ShowAndSnap(AdFormat::rewarded, "rewarded");
    EXPECT_TRUE(Dimmed(At(25, 20)));
    EXPECT_TRUE(Pale(At(190, 110)));
    // The ring is full at the start: orange all round its band, and round (its box's corner is card).
    for (glm::vec2 at : {glm::vec2(640, 553), glm::vec2(737, 456), glm::vec2(543, 456), glm::vec2(640, 359)}) {
        const glm::ivec3 c = At(at.x, at.y);
        EXPECT_GT(c.r, 200) << at.x << "," << at.y;
        EXPECT_LT(c.b, 100) << at.x << "," << at.y;
    }
    EXPECT_TRUE(Pale(At(640 + 105, 456 + 105)));
    // The seconds left, in dark ink inside the ring.
    EXPECT_GT(DarkPixels(600, 430, 680, 480), 100);
}

INSTANTIATE_TEST_SUITE_P(Screens, HouseAdWindowTest, ::testing::Values(AdScreenSize{1280, 720}, AdScreenSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<AdScreenSize>& i) {
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

}  // namespace
