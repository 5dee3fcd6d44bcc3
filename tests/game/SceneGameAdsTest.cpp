// The main scene asks the ads manager for an interstitial on its way back from a mini-game.
#include <gtest/gtest.h>

#include "ads/AdsTestFixture.h"
#include "framework/MessageSystem.h"
#include "game/Scene_Game.h"
#include "minigames/IMiniGameManager.h"
#include "platform/AdNetworkHouse.h"
#include "platform/Log.h"

using engine::AdFormat;

namespace {

// A fill rate of 1 leaves no request unfilled, so whether an interstitial shows depends on the
// pacing and not on luck.
engine::HouseAdSettings AlwaysFilled() {
    engine::HouseAdSettings h;
    h.fillRate = 1;
    h.loadSeconds = 1;
    h.interstitialMessages = {"Hire a doctor and let them treat patients while you collect"};
    h.rewardedMessages = {"Watch to the end"};
    h.bannerMessages = {"Wardwalk"};
    return h;
}

class SceneGameAdsTest : public testing_support::AdsTest {
protected:
    // The bus is cleared before the world is reset, so no listener outlives the object it is bound
    // to; the network goes before the base fixture tears down.
    void TearDown() override {
        MessageSystem::Clear();
        engine::Engine::ResetWorld();
        engine::AdNetwork::SetCurrent(nullptr);
        AdsTest::TearDown();
    }
};

// Keeps the close callback so the test itself ends the game, and enters at once when started.
struct FakeMiniGame : IMiniGameManager {
    CloseCallback close;
    void Init(MiniGameType, CloseCallback onClose) override { close = std::move(onClose); }
    void StartMiniGame(std::function<void()> into) override { into(); }
};

TEST_F(SceneGameAdsTest, ComingBackFromAMiniGameShowsAnInterstitialOnceThePacingAllows) {
    auto n = std::make_unique<engine::HouseAdNetwork>(AlwaysFilled(), 7);
    // Taken before the move, as n is empty afterwards.
    engine::HouseAdNetwork* house = n.get();
    engine::AdNetwork::SetCurrent(std::move(n));
    ads = WrenAdsManager::CreateInstance();
    auto* game = engine::GameObject::Create("Scene_Game")->AddComponent<Scene_Game>();
    auto m = std::make_unique<FakeMiniGame>();
    FakeMiniGame* mini = m.get();
    game->RegisterMiniGame(MiniGameType::dentist, std::move(m));
    // mini->close is empty until the scene has called Init, and calling it empty would throw.
    Frames(2);
    const MessageArgs done{true};

    game->StartMiniGame(MiniGameType::dentist, nullptr);
    mini->close(MiniGameType::dentist, &done);
    EXPECT_FALSE(house->showing()) << "too early after start-up";
    EXPECT_TRUE(engine::Log::Contains("可以播放插屏广告播放时间:"));

    // The same round trip again, with only the fixture's clock moved on, so elapsed time alone
    // turns the refusal into an ad.
    RunUntil(182);
    game->StartMiniGame(MiniGameType::dentist, nullptr);
    mini->close(MiniGameType::dentist, &done);
    EXPECT_TRUE(house->showing());
    EXPECT_EQ(house->showingFormat(), AdFormat::interstitial);
}

}  // namespace
