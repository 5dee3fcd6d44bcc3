// The ads manager on the house network that ships, headless: adverts complete after their length,
// the hospital stands still behind them, and the shipped configuration is valid.
#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "ads/AdsSettings.h"
#include "ads/AdsTestFixture.h"
#include "platform/AdNetworkHouse.h"
#include "platform/Log.h"
#include "platform/Resources.h"

using engine::AdFormat;
using testing_support::AdsTest;

namespace {

// Short, fixed lengths so that the tests can work out when things happen. A fill rate of 1 makes
// loads succeed and 0 makes them fail.
engine::HouseAdSettings QuickHouse(float fillRate) {
    engine::HouseAdSettings h;
    h.fillRate = fillRate;
    h.loadSeconds = 1;
    h.interstitialSeconds = 5;
    h.closableAfterSeconds = 2;
    h.rewardedSeconds = 15;
    h.interstitialMessages = {"Hire a doctor and let them treat patients while you collect"};
    h.rewardedMessages = {"Watch to the end"};
    h.bannerMessages = {"Wardwalk"};
    return h;
}

// Swaps the scripted network for the house one, which runs on the engine's clock, so these tests
// advance time and emit nothing.
class HouseAdsTest : public AdsTest {
protected:
    // Call it before the manager is created, so that the manager starts on this network. The
    // returned pointer is borrowed from the slot.
    engine::HouseAdNetwork* UseHouse(float fillRate) {
        auto n = std::make_unique<engine::HouseAdNetwork>(QuickHouse(fillRate), 7);
        auto* raw = n.get();
        engine::AdNetwork::SetCurrent(std::move(n));
        // The scripted network has been replaced, so the fixture's pointer to it must not be used
        // any more.
        net = nullptr;
        return raw;
    }
    void TearDown() override {
        // Takes the manager down while the house network is still there to receive its last calls;
        // the base teardown follows with the rest.
        engine::Engine::ResetWorld();
        engine::AdNetwork::SetCurrent(nullptr);
        AdsTest::TearDown();
    }
};

TEST_F(HouseAdsTest, ARewardedVideoWatchedHeadlessPaysOutAfterItsLength) {
    engine::HouseAdNetwork* house = UseHouse(1);
    ads = WrenAdsManager::CreateInstance();
    analytics->Complete();
    RunUntil(2.0);  // initialised on the first frame, loaded a second later
    int rewards = 0, failures = 0;
    AdsManager::GetInstance()->PlayVideo([&] { ++rewards; }, [&] { ++failures; });
    ASSERT_TRUE(house->showing());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the hospital is paused behind the card";
    const double shownAt = Now();
    // Just short of the 15 second length, so a reward paid early would be caught.
    RunUntil(shownAt + 14.9);
    EXPECT_EQ(rewards, 0);
    // Past the end by more than a second, which leaves room for the 0.1 s frames.
    RunUntil(shownAt + 16.2);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_FALSE(house->showing());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // Compared as a whole list, so a second reward event or a stray failure would fail it too.
    EXPECT_EQ(analytics->events(), (std::vector<std::string>{"login", "ad_rewarded_success"}));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("RewardVideoTimes"), 1);
}

TEST_F(HouseAdsTest, ANetworkThatNeverFillsKeepsRetryingWithGrowingWaits) {
    UseHouse(0);
    ads = WrenAdsManager::CreateInstance();
    // Four loads of 1 s with waits of 2, 4 and 8 s between them put the fourth failure near 18 s.
    // The next wait is 16 s, so 19.5 s lies well before a fifth.
    RunUntil(1 + 1 + 2 + 1 + 4 + 1 + 8 + 1 + 0.5);  // four failed loads, each a second long, and their waits
    EXPECT_EQ(ads->m_Interstitials().m_RetryAttempt, 4.0f);
    EXPECT_EQ(ads->m_Video().m_RetryAttempt, 4.0f);
}

TEST(AdsSettingsTest, TheShippedConfigurationReads) {
    std::string error;
    // Uses the real resource rather than the fixture's settings; the error text is printed if it
    // does not read.
    ASSERT_TRUE(AdsSettings::Load(&error)) << error;
    const AdsSettings& s = AdsSettings::Get();
    EXPECT_EQ(s.sdkKey.size(), 86u);
    EXPECT_EQ(s.interStartDelay, 120.0f);
    EXPECT_EQ(s.interInvoke, 60.0f);
    EXPECT_TRUE(s.interResetByVideo);
    EXPECT_GT(s.house.fillRate, 0.0f);
    EXPECT_LT(s.house.fillRate, 1.0f) << "so that failures and the back-off happen in real runs";
    EXPECT_NE(std::find(s.house.interstitialMessages.begin(), s.house.interstitialMessages.end(),
                        "Hire a doctor and let them treat patients while you collect"),
              s.house.interstitialMessages.end());
    // There is no fixture here to do it, so the process-wide settings are blanked by hand.
    AdsSettings::Set(AdsSettings{});
}

TEST(AdsSettingsTest, AFaultNamesTheFieldAndNeverQuotesTheKey) {
    const auto text = engine::Resources::LoadText(AdsSettings::kResource);
    ASSERT_TRUE(text);
    // Read from the shipped text so that the cases below can match and damage it without the key
    // being written here.
    const std::string key = *engine::json::GetString(*engine::json::Parse(*text), "sdkKey");
    struct Case {
        std::string from, to, field;
    };
    // Each case swaps one valid fragment for a bad one and names the field to blame. The first two
    // separate length from content: 80 characters is too short, while 85 plus a dash has the right
    // 86 but a character that is refused.
    const std::vector<Case> cases = {
        {"\"sdkKey\": \"" + key + "\"", "\"sdkKey\": \"" + key.substr(0, 80) + "\"", "sdkKey"},
        {"\"sdkKey\": \"" + key + "\"", "\"sdkKey\": \"" + key.substr(0, 85) + "-\"", "sdkKey"},
        {"\"bannerAdUnitId\": \"bd453abf694b927b\"", "\"bannerAdUnitId\": \"BD453ABF694B927B\"", "bannerAdUnitId"},
        {"\"rewardedAdUnitId\": \"065930ca5d74dedd\"", "\"rewardedAdUnitId\": \"065930ca5d74de\"", "rewardedAdUnitId"},
        {"\"interInvoke\": 60", "\"interInvoke\": -1", "interInvoke"},
        {"\"fillRate\": 0.8", "\"fillRate\": 2", "house.fillRate"},
        {"\"interResetByVideo\": true", "\"interResetByVideo\": 1", "interResetByVideo"},
    };
    for (const Case& c : cases) {
        // A fresh copy each time, so each text holds a single fault.
        std::string t = *text;
        const auto at = t.find(c.from);
        // If the shipped file changes and a fragment is no longer found, the case stops here
        // instead of testing undamaged text.
        ASSERT_NE(at, std::string::npos) << c.from;
        t.replace(at, c.from.size(), c.to);
        std::string error;
        EXPECT_FALSE(AdsSettings::Parse(t, "Ads.json", &error)) << c.field;
        EXPECT_NE(error.find("Ads.json: " + c.field), std::string::npos) << error;
        // Looks for the first 20 characters alone, so a shortened quote of the key is caught as
        // well.
        EXPECT_EQ(error.find(key.substr(0, 20)), std::string::npos) << "the key stays out of messages";
    }
    std::string error;
    // With no field to blame, the message still has to name the source.
    EXPECT_FALSE(AdsSettings::Parse("{ not json", "Ads.json", &error));
    EXPECT_NE(error.find("Ads.json"), std::string::npos);
}

}  // namespace
