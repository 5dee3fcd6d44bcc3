// The ads manager's pacing, load cycle, rewards, milestones and threads, against a scripted network.
#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "ads/AdsManager.h"
#include "ads/AdsServices.h"
#include "ads/AdsTestFixture.h"
#include "framework/TipCellWorld.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/Text.h"

using engine::AdEventKind;
using engine::AdFormat;
using engine::Log;
using testing_support::AdsTest;

namespace {

// Adds nothing to the fixture; it gives these tests their own suite name.
class WrenAdsManagerTest : public AdsTest {};

// Counts the show calls the scripted network recorded for one format.
int Shows(engine::ScriptedAdNetwork* net, AdFormat f) { return net->Count("Show", f); }

// Covers start-up in two halves: what creation does at once, and what waits for the network's
// `initialized` event.
TEST_F(WrenAdsManagerTest, StartsTheServicesAndLoadsEachFormatOnceInitialised) {
    ads = WrenAdsManager::CreateInstance();
    EXPECT_EQ(WrenAdsManager::GetInstance(), ads);
    EXPECT_NE(AdsManager::GetInstance(), nullptr);
    EXPECT_EQ(net->sdkKey(), std::string(86, 'k'));
    EXPECT_EQ(net->Count("Initialize", AdFormat::banner), 1);
    EXPECT_TRUE(analytics->checkStarted());
    // Nothing loads before the service says it is up, and the pacing has no time yet.
    EXPECT_EQ(net->Count("Load", AdFormat::interstitial), 0);
    EXPECT_EQ(ads->m_InterTime(), 0.0f);

    // The event is held back to 5 s to show that the pacing counts from initialisation and not
    // from creation.
    RunUntil(5.0);
    net->Emit(AdEventKind::initialized);
    EXPECT_EQ(net->Count("CreateBanner", AdFormat::banner), 1);
    EXPECT_EQ(net->unitOf(AdFormat::banner), "00000000000000b1");
    EXPECT_EQ(net->unitOf(AdFormat::interstitial), "00000000000000a1");
    EXPECT_EQ(net->unitOf(AdFormat::rewarded), "00000000000000c1");
    for (AdFormat f : {AdFormat::banner, AdFormat::interstitial, AdFormat::rewarded})
        EXPECT_EQ(net->Count("Load", f), 1) << engine::AdFormatName(f);
    // Initialised at 5 s, plus the 120 s start delay and the 60 s interval: the first interstitial
    // may come at 185 s.
    EXPECT_NEAR(ads->m_InterTime(), 5.0f + 120.0f + 60.0f, 0.01f);
}

// With initialisation at 0 the first slot opens at 120 + 60 = 180 s, and a show moves it to the
// time of showing plus 60.
TEST_F(WrenAdsManagerTest, InterstitialsWaitForTheStartDelayThenComeAtLeastAMinuteApart) {
    StartAds();
    net->SetReady(AdFormat::interstitial, true);

    RunUntil(100);
    ads->ShowInterAds();
    EXPECT_EQ(Shows(net, AdFormat::interstitial), 0);
    EXPECT_TRUE(Log::Contains("可以播放插屏广告播放时间:180,当前时间100", engine::LogLevel::debug));

    // Showing at 181 sets the next time to 241, counted from the show itself and not from the 180
    // at which the slot opened.
    RunUntil(181);
    ads->ShowInterAds();
    EXPECT_EQ(Shows(net, AdFormat::interstitial), 1);
    EXPECT_TRUE(Log::Contains("成功播放插屏, 下次播放时间:241,当前时间181"));

    // Made ready again, so that the pacing is the one thing left to hold it back.
    net->SetReady(AdFormat::interstitial, true);
    RunUntil(240.5);
    ads->ShowInterAds();
    EXPECT_EQ(Shows(net, AdFormat::interstitial), 1) << "59.5 s after the last one";
    RunUntil(241.2);
    ads->ShowInterAds();
    EXPECT_EQ(Shows(net, AdFormat::interstitial), 2);
}

// At 200 s the 180 s slot is open but no advert is loaded. The attempt must not use up the slot,
// so the same call works as soon as one is ready.
TEST_F(WrenAdsManagerTest, NoInterstitialReadyIsSkippedWithoutMovingThePacing) {
    StartAds();
    RunUntil(200);
    ads->ShowInterAds();
    EXPECT_EQ(Shows(net, AdFormat::interstitial), 0);
    EXPECT_NEAR(ads->m_InterTime(), 180.0f, 0.01f);
    net->SetReady(AdFormat::interstitial, true);
    ads->ShowInterAds();
    EXPECT_EQ(Shows(net, AdFormat::interstitial), 1);
}

// The slot has been open since 180 s, so without the restart the attempt at 359.5 would show. The
// reward at 300 moves it to 360.
TEST_F(WrenAdsManagerTest, ARewardedVideoThatPaysOutRestartsTheInterstitialInterval) {
    StartAds();
    RunUntil(300);
    int rewards = 0;
    net->SetReady(AdFormat::rewarded, true);
    ads->ShowVideoAds([&] { ++rewards; }, nullptr);
    ASSERT_EQ(Shows(net, AdFormat::rewarded), 1);
    // The usual order of a watched video: displayed, reward, hidden.
    net->Emit(AdEventKind::displayed, AdFormat::rewarded);
    net->Emit(AdEventKind::rewardReceived, AdFormat::rewarded);
    net->Emit(AdEventKind::hidden, AdFormat::rewarded);
    EXPECT_EQ(rewards, 1);

    net->SetReady(AdFormat::interstitial, true);
    RunUntil(359.5);
    ads->ShowInterAds();
    EXPECT_EQ(Shows(net, AdFormat::interstitial), 0) << "within a minute of the video";
    RunUntil(360.2);
    ads->ShowInterAds();
    EXPECT_EQ(Shows(net, AdFormat::interstitial), 1);
}

// The close decides the outcome: `hidden` with no `rewardReceived` before it counts as a failure,
// even though the video was displayed.
TEST_F(WrenAdsManagerTest, ARewardedVideoClosedEarlyCallsOnlyTheFailureAndLogsIt) {
    StartAds();
    int success = 0, failure = 0;
    net->SetReady(AdFormat::rewarded, true);
    ads->ShowVideoAds([&] { ++success; }, [&] { ++failure; });
    net->Emit(AdEventKind::displayed, AdFormat::rewarded);
    net->Emit(AdEventKind::hidden, AdFormat::rewarded);
    EXPECT_EQ(success, 0);
    EXPECT_EQ(failure, 1);
    EXPECT_EQ(analytics->Count("ad_rewarded_fail"), 1);
    EXPECT_EQ(analytics->Count("ad_rewarded_success"), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("RewardVideoTimes"), 0);
    // The next one is asked for as soon as it closes.
    EXPECT_EQ(net->Count("Load", AdFormat::rewarded), 2);
    EXPECT_TRUE(Log::Contains("视频广告关闭 "));
}

// The settings panel's analytics switch: off, the running service hears nothing more (the
// advert itself still plays and pays); on again, events go through once more.
TEST_F(WrenAdsManagerTest, AnalyticsSwitchedOffMidRunLogsNothingMore) {
    StartAds();
    ads->Analytics("probe");
    EXPECT_EQ(analytics->Count("probe"), 1);
    SetAnalyticsChosen(false);
    // The default of -1 tells a stored 0 from a preference that was never written.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(kAnalyticsPreference, -1), 0);
    // Sent while switched off; the count further down has to stay at 1.
    ads->Analytics("probe");
    int success = 0, failure = 0;
    net->SetReady(AdFormat::rewarded, true);
    ads->ShowVideoAds([&] { ++success; }, [&] { ++failure; });
    net->Emit(AdEventKind::displayed, AdFormat::rewarded);
    net->Emit(AdEventKind::rewardReceived, AdFormat::rewarded);
    net->Emit(AdEventKind::hidden, AdFormat::rewarded);
    EXPECT_EQ(success, 1);
    EXPECT_EQ(analytics->Count("probe"), 1);
    EXPECT_EQ(analytics->Count("ad_rewarded_success"), 0);
    SetAnalyticsChosen(true);
    ads->Analytics("probe");
    // 2 and not 3: the event sent while switched off was dropped, not kept for later.
    EXPECT_EQ(analytics->Count("probe"), 2);
    EXPECT_TRUE(AnalyticsRunning());
}

// `displayFailed` ends the attempt by itself, with no `hidden` after it, so the failure callback
// and the reload must both hang on this event.
TEST_F(WrenAdsManagerTest, ARewardedVideoThatFailsToShowCallsTheFailureAndLoadsAgain) {
    StartAds();
    int success = 0, failure = 0;
    net->SetReady(AdFormat::rewarded, true);
    ads->ShowVideoAds([&] { ++success; }, [&] { ++failure; });
    net->Emit(AdEventKind::displayFailed, AdFormat::rewarded);
    EXPECT_EQ(success, 0);
    EXPECT_EQ(failure, 1);
    EXPECT_EQ(analytics->Count("ad_rewarded_fail"), 1);
    EXPECT_EQ(net->Count("Load", AdFormat::rewarded), 2);
    EXPECT_TRUE(Log::Contains("视频广告展示失败 "));
}

TEST_F(WrenAdsManagerTest, NoVideoReadyAsksForOneTellsThePlayerAndCallsNeitherCallback) {
    engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    StartAds();
    int calls = 0;
    // Both callbacks raise the same counter, so a call to either one shows.
    ads->ShowVideoAds([&] { ++calls; }, [&] { ++calls; });
    EXPECT_EQ(Shows(net, AdFormat::rewarded), 0);
    // The first load is from start-up, the second is asked for by the press.
    EXPECT_EQ(net->Count("Load", AdFormat::rewarded), 2);
    // Gives the tip time to appear, and a late callback time to show itself.
    Frames(5);
    EXPECT_EQ(calls, 0);
    auto* tip = engine::GameObject::FindObjectOfType<Wren::TipCellWorld>();
    ASSERT_NE(tip, nullptr) << "the press is answered with a tip";
    ASSERT_NE(tip->contextText, nullptr);
    EXPECT_EQ(tip->contextText->text(), "No video available right now, try again soon");
}

// Runs 24 displays of each format. Each must log its usual events, followed by a milestone event
// when the running count is 2, 5, 10, 15 or 20.
TEST_F(WrenAdsManagerTest, DisplayedInterstitialsAndRewardsLogTheirEventsAndMilestones) {
    struct Case {
        AdFormat format;
        const char* key;
        const char* prefix;
        std::vector<std::string> perEvent;  // analytics logged by each display, besides milestones
    };
    const Case cases[] = {
        {AdFormat::interstitial, "InterstitialTimes", "Inter_", {"ad_Interstitial_success", "ad_Interstitial_play"}},
        {AdFormat::rewarded, "RewardVideoTimes", "Reward_", {"ad_rewarded_success"}},
    };
    const std::map<int, std::string> milestones = {{2, "2"}, {5, "5"}, {10, "10"}, {15, "15"}, {20, "20"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        StartAds();
        // Goes on past 20 to show that 21 to 24 add no milestone.
        for (int n = 1; n <= 24; ++n) {
            // Leaves just this display's events to compare; in the first round it also removes the
            // login.
            analytics->ClearEvents();
            if (c.format == AdFormat::interstitial) {
                // An interstitial is counted on `displayed` alone, so no show call is needed and
                // the pacing stays out of it.
                net->Emit(AdEventKind::displayed, c.format);
            } else {
                net->SetReady(c.format, true);
                ads->ShowVideoAds([] {}, nullptr);
                net->Emit(AdEventKind::displayed, c.format);
                net->Emit(AdEventKind::rewardReceived, c.format);
                net->Emit(AdEventKind::hidden, c.format);
            }
            std::vector<std::string> want = c.perEvent;
            // The milestone comes last: the fifth interstitial expects its two usual events and
            // then Inter_5.
            if (auto it = milestones.find(n); it != milestones.end()) want.push_back(c.prefix + it->second);
            EXPECT_EQ(analytics->events(), want) << "display " << n;
        }
        EXPECT_EQ(engine::PlayerPrefs::GetInt(c.key), 24);
        // The second format needs a new manager and counts from zero, and StartAds runs again for
        // it.
        engine::Engine::ResetWorld();
        engine::PlayerPrefs::DeleteAll();
    }
}

TEST_F(WrenAdsManagerTest, MilestoneCountsCarryOverFromEarlierRuns) {
    // Written before the manager starts, as an earlier run would have left it. The next display
    // makes 9 into 10 and reaches a milestone.
    engine::PlayerPrefs::SetInt("InterstitialTimes", 9);
    StartAds();
    net->Emit(AdEventKind::displayed, AdFormat::interstitial);
    EXPECT_EQ(analytics->Count("Inter_10"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("InterstitialTimes"), 10);
}

TEST_F(WrenAdsManagerTest, AFailedInterstitialDisplayIsReportedAndAnotherLoaded) {
    StartAds();
    net->Emit(AdEventKind::displayFailed, AdFormat::interstitial);
    // The play event is logged for a failed display as well, after the failure.
    EXPECT_EQ(analytics->events(), (std::vector<std::string>{"login", "ad_Interstitial_fail", "ad_Interstitial_play"}));
    // Start-up made the first load and the failure the second; the close below makes a third.
    EXPECT_EQ(net->Count("Load", AdFormat::interstitial), 2);
    net->Emit(AdEventKind::hidden, AdFormat::interstitial);
    EXPECT_EQ(net->Count("Load", AdFormat::interstitial), 3) << "the next is asked for when one closes";
}

TEST_F(WrenAdsManagerTest, LoadFailuresBackOffByDoublingUpToAMinuteAndASuccessResetsIt) {
    StartAds();
    // Doubles with each failure in a row and stops at 64: the seventh would be 128 but waits 64
    // again.
    const double want[] = {2, 4, 8, 16, 32, 64, 64};
    for (double wait : want) {
        const int before = net->Count("Load", AdFormat::interstitial);
        const double failedAt = Now();
        net->Emit(AdEventKind::loadFailed, AdFormat::interstitial);
        EXPECT_EQ(net->Count("Load", AdFormat::interstitial), before) << "no reload at once";
        // The limit of 100 s is above the longest wait, so a reload that never comes ends the loop
        // and fails the check below instead of hanging.
        while (net->Count("Load", AdFormat::interstitial) == before && Now() < failedAt + 100)
            engine::Engine::Frame(0.05f, 0.05);
        // The reload can be seen only at a frame's end, so up to one 0.05 s frame of lateness is
        // allowed for.
        EXPECT_NEAR(Now() - failedAt, wait, 0.06) << "reload after failure " << before;
    }
    EXPECT_TRUE(Log::Contains("插屏广告加载失败 "));
    // Follows seven failures; were the count kept, the next wait would be 64 s and not 2.
    net->Emit(AdEventKind::loaded, AdFormat::interstitial);
    EXPECT_EQ(ads->m_Interstitials().m_RetryAttempt, 0.0f);
    const double failedAt = Now();
    const int before = net->Count("Load", AdFormat::interstitial);
    net->Emit(AdEventKind::loadFailed, AdFormat::interstitial);
    while (net->Count("Load", AdFormat::interstitial) == before) engine::Engine::Frame(0.05f, 0.05);
    EXPECT_NEAR(Now() - failedAt, 2.0, 0.06);
}

// Events may arrive on a thread of the network's own. They have to be queued and handled in the
// next frame, so that game code stays on the main thread.
TEST_F(WrenAdsManagerTest, EventsFromAnotherThreadReachTheGameOnTheMainThreadAtTheNextFrame) {
    StartAds();
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id calledOn;
    int rewards = 0;
    net->SetReady(AdFormat::rewarded, true);
    ads->ShowVideoAds(
        [&] {
            ++rewards;
            calledOn = std::this_thread::get_id();
        },
        nullptr);
    std::thread sdk([&] {
        net->Emit(AdEventKind::displayed, AdFormat::rewarded);
        net->Emit(AdEventKind::rewardReceived, AdFormat::rewarded);
        net->Emit(AdEventKind::hidden, AdFormat::rewarded);
    });
    // Joined before anything is checked: all three events have then been emitted, and the test
    // reads `rewards` with no other thread running.
    sdk.join();
    EXPECT_EQ(rewards, 0) << "nothing runs on the network's thread";
    // Even the manager's own reward flag must not be touched from the other thread.
    EXPECT_FALSE(ads->m_Video().m_GetReward);
    // One frame handles all three events, in the order they were emitted.
    Frames(1);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(calledOn, mainThread);
    EXPECT_EQ(analytics->Count("ad_rewarded_success"), 1);
}

TEST_F(WrenAdsManagerTest, AnalyticsIsReadyOnlyAfterItsCheckAnswersAndThenLogsTheLogin) {
    ads = WrenAdsManager::CreateInstance();
    // Sent before the check has answered, so it is dropped; the final list shows that it is not
    // replayed.
    ads->Analytics("early");
    EXPECT_TRUE(Log::Contains("Analytics not initialised, event dropped: early", engine::LogLevel::debug));
    // Answers from another thread, so the result has to wait for a frame like the network's events
    // do.
    std::thread check([&] { analytics->Complete(); });
    check.join();
    EXPECT_EQ(ads->app(), nullptr) << "the answer waits for the main thread";
    Frames(1);
    EXPECT_NE(ads->app(), nullptr);
    ads->Analytics("later");
    // The login comes from the manager itself as soon as analytics is ready, ahead of later
    // events.
    EXPECT_EQ(analytics->events(), (std::vector<std::string>{"login", "later"}));
}

TEST_F(WrenAdsManagerTest, UnavailableAnalyticsDropsEveryEvent) {
    // Must be set before StartAds, which makes the check answer with it.
    analytics->status = engine::DependencyStatus::unavailableDisabled;
    StartAds();
    EXPECT_TRUE(Log::Contains("Could not resolve all analytics dependencies: UnavailableDisabled", engine::LogLevel::error));
    net->Emit(AdEventKind::displayed, AdFormat::interstitial);
    // Not even the login is logged.
    EXPECT_TRUE(analytics->events().empty());
    EXPECT_TRUE(Log::Contains("Analytics not initialised, event dropped: ad_Interstitial_success"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("InterstitialTimes"), 1) << "the count goes on all the same";
}

TEST_F(WrenAdsManagerTest, AnswersAfterTheManagerIsGoneAreDropped) {
    StartAds();
    // The frame that follows carries the destruction out; the checks after it see the manager
    // gone.
    engine::GameObject::Destroy(ads->gameObject());
    Frames(1);
    EXPECT_EQ(WrenAdsManager::GetInstance(), nullptr);
    EXPECT_TRUE(Log::Contains("广告插件实体被销毁"));
    EXPECT_EQ(net->Count("DestroyBanner", AdFormat::banner), 1);
    // One late event comes from another thread and one from the main thread, to cover both ways
    // in.
    std::thread late([&] { net->Emit(AdEventKind::hidden, AdFormat::rewarded); });
    late.join();
    net->Emit(AdEventKind::loaded, AdFormat::interstitial);
    // Gives late events still queued their chance to run. There is no check after it: getting
    // through the frames is the result.
    Frames(2);
}

// Checks that banner calls are passed straight on, with no readiness or pacing in between.
TEST_F(WrenAdsManagerTest, TheBannerCallsGoToTheNetwork) {
    StartAds();
    ads->ShowBannerAds();
    EXPECT_EQ(Shows(net, AdFormat::banner), 1);
    ads->HideBannerAds();
    EXPECT_EQ(net->Count("HideBanner", AdFormat::banner), 1);
    // The first load dates from initialisation.
    EXPECT_EQ(net->Count("Load", AdFormat::banner), 2) << "hiding asks for a fresh banner";
    net->Emit(AdEventKind::revenuePaid, AdFormat::banner);
    EXPECT_TRUE(Log::Contains("banner广告 付费 "));
    ads->DestroyBannerAds();
    EXPECT_EQ(net->Count("DestroyBanner", AdFormat::banner), 1);
}

TEST_F(WrenAdsManagerTest, PlayVideoGoesThroughTheRewardedVideo) {
    StartAds();
    int rewards = 0;
    net->SetReady(AdFormat::rewarded, true);
    // The failure callback is left out here, as callers may do.
    AdsManager::GetInstance()->PlayVideo([&] { ++rewards; });
    // No `displayed` event comes first, so the payout rests on the reward and the close alone.
    net->Emit(AdEventKind::rewardReceived, AdFormat::rewarded);
    net->Emit(AdEventKind::hidden, AdFormat::rewarded);
    EXPECT_EQ(rewards, 1);
}

}  // namespace
