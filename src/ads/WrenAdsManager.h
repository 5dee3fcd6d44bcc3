#pragma once
// The game's adverts and its analytics link, on one persistent object.
//
// It keeps one advert of each format loading (a failed load is retried after 2, 4, 8, 16, 32 and
// then every 64 s of real time; a success resets that), paces interstitials by real time (none in
// the first interStartDelay + interInvoke seconds after the ad service is up, then at least
// interInvoke apart, and a rewarded video that paid out restarts the interval), reports every
// display, failure and reward to analytics, and counts interstitials and rewarded videos across
// runs ("InterstitialTimes", "RewardVideoTimes") for the milestone events.
//
// Threads: the ad network and the analytics check may answer on any thread. Answers from another
// thread wait in a mailbox until this object's next Update on the main thread, so every handler
// and every game callback runs on the main thread; answers on the main thread are handled at once.
//
// The network and the analytics service are the engine's current ones (AdNetwork::Current(),
// AnalyticsService::Current()) when the object is created; the configuration is AdsSettings.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsSettings.h"
#include "platform/AdNetwork.h"
#include "platform/Analytics.h"
#include "platform/Component.h"
#include "platform/GameObject.h"

class WrenAdsManager : public engine::Behaviour {
public:
    using Callback = std::function<void()>;

    static constexpr const char* kNoVideoTip = "No video available right now, try again soon";
    static constexpr const char* kInterstitialTimes = "InterstitialTimes";
    static constexpr const char* kRewardVideoTimes = "RewardVideoTimes";

    // Base of the three formats: the load cycle with its back-off, and the stored callbacks.
    class AdsClass {
    public:
        explicit AdsClass(WrenAdsManager* manager) : m_Manager(manager) {}
        virtual ~AdsClass() = default;

        std::string m_ID;
        float m_RetryAttempt = 0;
        Callback m_Success;
        Callback m_Failure;

        virtual std::string m_ADType() const { return "ads"; }
        virtual void Init(const std::string& id, const std::vector<engine::BannerPosition>& values);
        virtual void Load() {}
        virtual void OnAdLoadedEvent(const std::string& value, const engine::AdInfo& info);
        virtual void OnAdLoadFailedEvent(const std::string& value, const engine::AdErrorInfo& info);
        // Loads again after `delay` seconds of real time, on the manager's routines.
        virtual void Reload(float delay);
        virtual void OnAdDisplayedEvent(const std::string& value, const engine::AdInfo& info);
        virtual void OnAdClickedEvent(const std::string& value, const engine::AdInfo& info);
        virtual void OnAdHiddenEvent(const std::string& value, const engine::AdInfo& info);
        virtual void OnAdDisplayFailedEvent(const std::string& value, const engine::AdErrorInfo& error_info,
                                            const engine::AdInfo& info);
        virtual void Show(Callback success, Callback fail);
        virtual void Hide() {}
        virtual void Destroy() {}

        // Whether Init has run: events of a format are heard only from then on.
        bool subscribed() const { return m_Subscribed; }

    protected:
        engine::AdNetwork& network() const;
        WrenAdsManager* m_Manager;
        bool m_Subscribed = false;
    };

    class Banner : public AdsClass {
    public:
        using AdsClass::AdsClass;
        std::string m_ADType() const override { return "Banner"; }
        void Init(const std::string& id, const std::vector<engine::BannerPosition>& values) override;
        void Load() override;
        void Show(Callback success, Callback fail) override;
        void Hide() override;
        void Destroy() override;
        void OnAdRevenuePaidEvent(const std::string& value, const engine::AdInfo& info);
        void OnAdExpandedEvent(const std::string& value, const engine::AdInfo& info);
        void OnAdCollapsedEvent(const std::string& value, const engine::AdInfo& info);
    };

    class Interstitials : public AdsClass {
    public:
        using AdsClass::AdsClass;
        std::string m_ADType() const override { return "插屏"; }
        void Init(const std::string& id, const std::vector<engine::BannerPosition>& values) override;
        void Load() override;
        // Shows one if one is ready and calls `success` at once; otherwise only the failure callbacks.
        void Show(Callback success, Callback fail) override;
        void OnAdDisplayedEvent(const std::string& value, const engine::AdInfo& info) override;
        void OnAdDisplayFailedEvent(const std::string& value, const engine::AdErrorInfo& error_info,
                                    const engine::AdInfo& info) override;
    };

    class Video : public AdsClass {
    public:
        using AdsClass::AdsClass;
        bool m_GetReward = false;
        std::string m_ADType() const override { return "视频"; }
        void Init(const std::string& id, const std::vector<engine::BannerPosition>& values) override;
        void Load() override;
        // With none ready: asks for one, tells the player so, and calls neither callback.
        void Show(Callback success, Callback fail) override;
        void OnAdDisplayFailedEvent(const std::string& value, const engine::AdErrorInfo& error_info,
                                    const engine::AdInfo& info) override;
        void OnAdHiddenEvent(const std::string& value, const engine::AdInfo& info) override;
        void OnAdReceivedRewardEvent(const std::string& value, const engine::AdInfo& info);
    };

    static WrenAdsManager* GetInstance() { return m_Instance; }

    // Creates the persistent object "WrenAdsManager" (with its AdsManager) unless there is one.
    static WrenAdsManager* CreateInstance();

    // Shows an interstitial when the pacing allows. Called when a mini-game closes and when the
    // player collects a money stack.
    void ShowInterAds();
    // `success` runs after a display that earned the reward, `fail` after one that did not or
    // failed; with no video ready neither runs (a load is asked for and the player told).
    void ShowVideoAds(Callback success, Callback fail);
    void ShowBannerAds();
    void HideBannerAds();
    void DestroyBannerAds();
    // Logs an analytics event by name; dropped (with a debug line) until analytics is ready.
    void Analytics(const std::string& eventID);

    // Configuration, from AdsSettings when the object is created.
    std::string m_SdkKey;
    std::string m_BannerKey;
    engine::BannerPosition m_BannerPosition = engine::BannerPosition::bottomCenter;
    std::string m_InterKey;
    float m_InterStartDelay = 120;
    float m_InterInvoke = 60;
    bool m_InterResetByVideo = true;
    std::string m_VideoKey;

    const engine::AnalyticsApp* app() const { return m_App; }
    Banner& m_Banner() { return *m_BannerAd; }
    Interstitials& m_Interstitials() { return *m_InterstitialsAd; }
    Video& m_Video() { return *m_VideoAd; }
    // The earliest real time of the next interstitial; 0 until the ad service is up.
    float m_InterTime() const { return m_InterTimeValue; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Mailbox;
    void OnNetworkEvent(const engine::AdEvent& e);
    void OnSdkInitialized();
    void OnAnalyticsChecked(engine::DependencyStatus status);
    void DrainMailbox();
    // Logs `names[i]` when the stored count is the one before the 2nd, 5th, 10th, 15th or 20th
    // time, then stores the count plus one.
    void MilestoneCount(const char* key, const char* const names[5]);

    static inline WrenAdsManager* m_Instance = nullptr;
    const engine::AnalyticsApp* m_App = nullptr;
    std::unique_ptr<Banner> m_BannerAd;
    std::unique_ptr<Interstitials> m_InterstitialsAd;
    std::unique_ptr<Video> m_VideoAd;
    float m_InterTimeValue = 0;
    std::shared_ptr<Mailbox> m_Mailbox;
};
