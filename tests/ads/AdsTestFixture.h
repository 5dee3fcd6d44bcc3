/*
 * Gives each test an ads manager whose network and analytics are driven by hand. SetUp installs
 * fresh preferences, settings and services, StartAds then creates the manager and answers its two
 * start-up requests, and a test goes on by emitting network events and running the clock forward.
 * The services are owned by their global slots, and the fixture keeps plain pointers to them for
 * scripting and counting.
 */
#pragma once
// The ads manager over a scripted network and a recording analytics service, on the real-time
// clock the engine fixture advances (as a headless run does).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "ads/AdsSettings.h"
#include "ads/WrenAdsManager.h"
#include "platform/AdNetwork.h"
#include "platform/Analytics.h"
#include "platform/Engine.h"
#include "platform/PlayerPrefs.h"
#include "platform/Time.h"

namespace testing_support {

inline AdsSettings TestAdsSettings() {
    AdsSettings s;
    // Same length as the shipped key; the content is filler. Fields not set here keep their
    // defaults.
    s.sdkKey = std::string(86, 'k');
    s.bannerAdUnitId = "00000000000000b1";
    s.interstitialAdUnitId = "00000000000000a1";
    s.rewardedAdUnitId = "00000000000000c1";
    return s;
}

class AdsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("wardwalk-ads-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        engine::PlayerPrefs::Open(dir);
        engine::PlayerPrefs::DeleteAll();
        AdsSettings::Set(TestAdsSettings());
        auto n = std::make_unique<engine::ScriptedAdNetwork>();
        // Taken before the move, since ownership passes to the slot on the next line.
        net = n.get();
        engine::AdNetwork::SetCurrent(std::move(n));
        auto a = std::make_unique<engine::RecordingAnalytics>();
        analytics = a.get();
        engine::AnalyticsService::SetCurrent(std::move(a));
    }
    void TearDown() override {
        // The world goes first, while the network is still installed, because a manager being
        // destroyed calls it to remove the banner.
        EngineTest::TearDown();
        engine::AdNetwork::SetCurrent(nullptr);
        engine::AnalyticsService::SetCurrent(nullptr);
        // Settings are process-wide, so the test values are replaced by blank ones.
        AdsSettings::Set(AdsSettings{});
        engine::PlayerPrefs::DeleteAll();
        std::filesystem::remove_all(dir);
    }

    // The manager created, analytics ready and the ad service initialised at real time 0.
    void StartAds() {
        // Creation comes first because it starts the analytics check and the network; the next two
        // lines are their answers.
        ads = WrenAdsManager::CreateInstance();
        analytics->Complete();
        net->Emit(engine::AdEventKind::initialized);
    }
    static double Now() { return engine::Time::realtimeSinceStartupAsDouble(); }
    // Frames of 0.1 s until the real-time clock reaches `t`.
    static void RunUntil(double t, float step = 0.1f) {
        while (Now() < t - 1e-9) engine::Engine::Frame(step, step);
    }
    // Matches at position 0 alone, and keeps the order of logging. An empty prefix returns every
    // event.
    std::vector<std::string> EventsStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : analytics->events())
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }

    std::filesystem::path dir;
    // Not owned, and valid while the matching service is the current one.
    engine::ScriptedAdNetwork* net = nullptr;
    engine::RecordingAnalytics* analytics = nullptr;
    WrenAdsManager* ads = nullptr;
};

}  // namespace testing_support
