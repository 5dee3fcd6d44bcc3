/*
 * Connects the game's advert calls to the current ad network and turns the network's answers into
 * reloads, callbacks, pacing and analytics events. Awake builds the three formats and a mailbox,
 * then starts the network; its initialized event gives each format its id and first load. Later
 * events pass through Deliver to OnNetworkEvent, which hands them to the format concerned, either
 * at once or from the next Update. The formats reach back into the manager for routines, analytics
 * and milestone counts, so they must not outlive it.
 */
#include "ads/WrenAdsManager.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>

#include "ads/AdsManager.h"
#include "ads/AdsServices.h"
#include "framework/TipManager.h"
#include "platform/Counters.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Time.h"

using engine::Log;

namespace {

float Now() { return engine::Time::realtimeSinceStartup(); }

// Both tables run parallel to kBefore in MilestoneCount: entry i is logged when the stored count
// equals kBefore[i].
const char* const kInterMilestones[5] = {"Inter_2", "Inter_5", "Inter_10", "Inter_15", "Inter_20"};
const char* const kRewardMilestones[5] = {"Reward_2", "Reward_5", "Reward_10", "Reward_15", "Reward_20"};

// Holds a raw pointer across the wait, so the routine must not outlive the manager that owns the
// advert.
engine::Routine ReloadAfter(WrenAdsManager::AdsClass* ad, float delay) {
    co_await engine::WaitForSecondsRealtime{delay};
    ad->Load();
}

}  // namespace

// Answers from other threads wait here for the main thread. The network's handler and the
// analytics continuation hold it, so an answer that arrives after the manager has gone finds
// no owner and is dropped.
struct WrenAdsManager::Mailbox {
    std::mutex mutex;
    std::vector<std::function<void(WrenAdsManager*)>> queue;
    // Taken when the mailbox is built, so the thread that runs Awake counts as the main thread.
    std::thread::id mainThread = std::this_thread::get_id();
    WrenAdsManager* owner = nullptr;  // read and written on the main thread only

    // On the main thread the answer runs inside this call, so it can overtake answers from other
    // threads that are still queued. Other threads only touch the queue, under the lock, and never
    // look at owner.
    void Deliver(std::function<void(WrenAdsManager*)> fn) {
        if (std::this_thread::get_id() == mainThread) {
            if (owner) fn(owner);
            return;
        }
        std::lock_guard<std::mutex> lock(mutex);
        queue.push_back(std::move(fn));
    }
};

// --- the formats ---

engine::AdNetwork& WrenAdsManager::AdsClass::network() const { return engine::AdNetwork::Current(); }

// The id must be stored before Load, because the virtual call lands in the format's own Load,
// which passes m_ID to the network.
void WrenAdsManager::AdsClass::Init(const std::string& id, const std::vector<engine::BannerPosition>&) {
    m_RetryAttempt = 0;
    m_ID = id;
    // Listening starts before the first load: a network that answers at once must be heard.
    m_Subscribed = true;
    Load();
}

void WrenAdsManager::AdsClass::OnAdLoadedEvent(const std::string&, const engine::AdInfo&) {
    Log::Debug(m_ADType() + "广告加载成功 ");
    m_RetryAttempt = 0;
}

void WrenAdsManager::AdsClass::OnAdLoadFailedEvent(const std::string&, const engine::AdErrorInfo&) {
    Log::Debug(m_ADType() + "广告加载失败 ");
    m_RetryAttempt += 1;
    // The counter is raised first, so the first failure waits 2^1 = 2 s and the third 2^3 = 8 s.
    // At the seventh, min turns 7 into 6 and the wait stays at 2^6 = 64 s.
    Reload(static_cast<float>(std::pow(2.0, std::min(6.0, static_cast<double>(m_RetryAttempt)))));
}

void WrenAdsManager::AdsClass::Reload(float delay) {
    // Without a manager there is nothing to run the routine, and no retry is made.
    if (m_Manager) m_Manager->StartCoroutine(ReloadAfter(this, delay));
}

void WrenAdsManager::AdsClass::OnAdDisplayedEvent(const std::string&, const engine::AdInfo&) {}

void WrenAdsManager::AdsClass::OnAdClickedEvent(const std::string&, const engine::AdInfo&) {
    Log::Debug(m_ADType() + "插屏广告点击 ");
}

void WrenAdsManager::AdsClass::OnAdHiddenEvent(const std::string&, const engine::AdInfo&) {
    Log::Debug(m_ADType() + "广告关闭 ");
    // The advert just closed is used up; loading now gives the next Show a chance to find one
    // ready.
    Load();
}

void WrenAdsManager::AdsClass::OnAdDisplayFailedEvent(const std::string&, const engine::AdErrorInfo&,
                                                      const engine::AdInfo&) {}

// Only keeps the callbacks. The three formats override this, and Video stores them itself.
void WrenAdsManager::AdsClass::Show(Callback success, Callback fail) {
    m_Success = std::move(success);
    m_Failure = std::move(fail);
}

void WrenAdsManager::Banner::Init(const std::string& id, const std::vector<engine::BannerPosition>& values) {
    // The banner is created before the base Init, which asks for its first load. Without a
    // position it goes to the bottom centre.
    network().CreateBanner(id, values.empty() ? engine::BannerPosition::bottomCenter : values[0]);
    AdsClass::Init(id, values);
}

void WrenAdsManager::Banner::Load() { network().Load(engine::AdFormat::banner, m_ID); }
// A banner has no outcome to report, so both callbacks are ignored.
void WrenAdsManager::Banner::Show(Callback, Callback) { network().Show(engine::AdFormat::banner, m_ID); }
void WrenAdsManager::Banner::Hide() {
    network().HideBanner(m_ID);
    // Banners get no reload from the hidden event, so the next load is asked for here.
    Load();
}
void WrenAdsManager::Banner::Destroy() { network().DestroyBanner(m_ID); }
void WrenAdsManager::Banner::OnAdRevenuePaidEvent(const std::string&, const engine::AdInfo&) {
    Log::Debug("banner广告 付费 ");
}
void WrenAdsManager::Banner::OnAdExpandedEvent(const std::string&, const engine::AdInfo&) { Log::Debug("banner广告 展开 "); }
void WrenAdsManager::Banner::OnAdCollapsedEvent(const std::string&, const engine::AdInfo&) {
    Log::Debug("banner广告 折叠 ");
}

void WrenAdsManager::Interstitials::Init(const std::string& id, const std::vector<engine::BannerPosition>& values) {
    AdsClass::Init(id, values);
}

void WrenAdsManager::Interstitials::Load() { network().Load(engine::AdFormat::interstitial, m_ID); }

// The callbacks are used within this call and not stored. `success` means that the network was
// asked to show the advert, not that it has appeared; the display event comes separately. An empty
// id, as before Init, counts as not ready.
void WrenAdsManager::Interstitials::Show(Callback success, Callback fail) {
    if (!m_ID.empty() && network().IsReady(engine::AdFormat::interstitial, m_ID)) {
        network().Show(engine::AdFormat::interstitial, m_ID);
        if (success) success();
        return;
    }
    if (m_Failure) m_Failure();
    if (fail) fail();
}

// Analytics and the lifetime count follow the network's report of a display, so a Show that then
// fails to display is not counted as an interstitial.
void WrenAdsManager::Interstitials::OnAdDisplayedEvent(const std::string&, const engine::AdInfo&) {
    Log::Debug(m_ADType() + "广告展示 ");
    m_Manager->Analytics("ad_Interstitial_success");
    m_Manager->Analytics("ad_Interstitial_play");
    m_Manager->MilestoneCount(kInterstitialTimes, kInterMilestones);
}

void WrenAdsManager::Interstitials::OnAdDisplayFailedEvent(const std::string&, const engine::AdErrorInfo&,
                                                           const engine::AdInfo&) {
    if (m_Failure) m_Failure();
    Log::Debug(m_ADType() + "广告展示失败 ");
    // An advert that failed to display is replaced at once, without the back-off used for failed
    // loads.
    Load();
    m_Manager->Analytics("ad_Interstitial_fail");
    m_Manager->Analytics("ad_Interstitial_play");
}

void WrenAdsManager::Video::Init(const std::string& id, const std::vector<engine::BannerPosition>& values) {
    AdsClass::Init(id, values);
}

void WrenAdsManager::Video::Load() { network().Load(engine::AdFormat::rewarded, m_ID); }

void WrenAdsManager::Video::Show(Callback success, Callback fail) {
    // The flag and callbacks are set before the network is asked, because it may answer on this
    // thread while its Show is still running. Clearing the flag keeps a reward from an earlier
    // video from paying for this one.
    m_GetReward = false;
    m_Success = std::move(success);
    m_Failure = std::move(fail);
    if (!m_ID.empty() && network().IsReady(engine::AdFormat::rewarded, m_ID)) {
        network().Show(engine::AdFormat::rewarded, m_ID);
        return;
    }
    // Before Init there is no id to load for, so only the tip is shown.
    if (!m_ID.empty()) network().Load(engine::AdFormat::rewarded, m_ID);
    // The press gets an answer even though no callback runs.
    Wren::TipManager::Show({520, 64}, kNoVideoTip);
}

// Only notes the reward. Payment waits for the hidden event, so the game's callback runs after the
// advert has closed; the reward event has to come before it.
void WrenAdsManager::Video::OnAdReceivedRewardEvent(const std::string&, const engine::AdInfo&) {
    Log::Debug(m_ADType() + "广告获得奖励 ");
    m_GetReward = true;
}

// The base call starts the next load before any game callback runs. The flag then decides the
// outcome: a video closed without a reward event takes the failure branch and leaves the lifetime
// count alone.
void WrenAdsManager::Video::OnAdHiddenEvent(const std::string& value, const engine::AdInfo& info) {
    AdsClass::OnAdHiddenEvent(value, info);
    if (m_GetReward) {
        engine::Counters::Add("rewarded_watched");
        m_Manager->Analytics("ad_rewarded_success");
        m_Manager->MilestoneCount(kRewardVideoTimes, kRewardMilestones);
        if (m_Success) m_Success();
    } else {
        m_Manager->Analytics("ad_rewarded_fail");
        if (m_Failure) m_Failure();
    }
}

// Ends this Show as a failure without waiting for a hidden event, and asks for a replacement at
// once.
void WrenAdsManager::Video::OnAdDisplayFailedEvent(const std::string&, const engine::AdErrorInfo&,
                                                   const engine::AdInfo&) {
    if (m_Failure) m_Failure();
    Log::Debug(m_ADType() + "广告展示失败 ");
    Load();
    m_Manager->Analytics("ad_rewarded_fail");
}

// --- the manager ---

WrenAdsManager* WrenAdsManager::CreateInstance() {
    // Awake sets m_Instance, so later calls return the same manager and add no second AdsManager.
    if (m_Instance) return m_Instance;
    engine::GameObject* go = engine::GameObject::Create("WrenAdsManager");
    auto* manager = go->AddComponent<WrenAdsManager>();
    go->AddComponent<AdsManager>();
    return manager;
}

// The order matters. The formats and the mailbox owner must be in place before the handler is set
// and Initialize is called, because an answer on this thread runs at once and OnSdkInitialized
// uses all three formats. The SDK key is also handed over before Initialize.
void WrenAdsManager::Awake() {
    m_Instance = this;
    const AdsSettings& s = AdsSettings::Get();
    m_SdkKey = s.sdkKey;
    m_BannerKey = s.bannerAdUnitId;
    m_InterKey = s.interstitialAdUnitId;
    m_VideoKey = s.rewardedAdUnitId;
    m_InterStartDelay = s.interStartDelay;
    m_InterInvoke = s.interInvoke;
    m_InterResetByVideo = s.interResetByVideo;
    m_BannerAd = std::make_unique<Banner>(this);
    m_InterstitialsAd = std::make_unique<Interstitials>(this);
    m_VideoAd = std::make_unique<Video>(this);

    m_Mailbox = std::make_shared<Mailbox>();
    m_Mailbox->owner = this;
    // A weak pointer keeps the callbacks held by the services from prolonging the mailbox's life.
    // A successful lock holds it for the length of one delivery.
    std::weak_ptr<Mailbox> weak = m_Mailbox;
    engine::AdNetwork& network = engine::AdNetwork::Current();
    network.SetEventHandler([weak](const engine::AdEvent& e) {
        // The event is captured by value, since a queued answer runs after the handler has
        // returned.
        if (auto mb = weak.lock()) mb->Deliver([e](WrenAdsManager* m) { m->OnNetworkEvent(e); });
    });
    network.SetSdkKey(m_SdkKey);
    network.Initialize();

    engine::AnalyticsService::Current().CheckAndFixDependenciesAsync([weak](engine::DependencyStatus status) {
        if (auto mb = weak.lock()) mb->Deliver([status](WrenAdsManager* m) { m->OnAnalyticsChecked(status); });
    });
    engine::GameObject::DontDestroyOnLoad(gameObject());
}

void WrenAdsManager::OnAnalyticsChecked(engine::DependencyStatus status) {
    if (status == engine::DependencyStatus::available) {
        // A non-null m_App is what Analytics takes as ready; until then its events are dropped.
        m_App = engine::AnalyticsService::Current().DefaultApp();
        Log::Debug("Analytics ready");
        engine::AnalyticsService::Current().LogEvent(engine::AnalyticsService::kEventLogin);
        return;
    }
    Log::Error(engine::Format("Could not resolve all analytics dependencies: {0}", engine::DependencyStatusName(status)));
}

void WrenAdsManager::OnSdkInitialized() {
    m_BannerAd->Init(m_BannerKey, {m_BannerPosition});
    m_InterstitialsAd->Init(m_InterKey, {});
    m_VideoAd->Init(m_VideoKey, {});
    // With the default 120 and 60, a service that comes up at 5 s allows the first interstitial at
    // 5 + 120 + 60 = 185 s.
    m_InterTimeValue = Now() + m_InterStartDelay + m_InterInvoke;
    Log::Debug("广告SDK初始化完成");
}

void WrenAdsManager::OnNetworkEvent(const engine::AdEvent& e) {
    using K = engine::AdEventKind;
    if (e.kind == K::initialized) {
        OnSdkInitialized();
        return;
    }
    // Whatever is neither banner nor interstitial goes to the video format.
    AdsClass* ad = e.format == engine::AdFormat::banner         ? static_cast<AdsClass*>(m_BannerAd.get())
                   : e.format == engine::AdFormat::interstitial ? static_cast<AdsClass*>(m_InterstitialsAd.get())
                                                                : static_cast<AdsClass*>(m_VideoAd.get());
    if (!ad->subscribed()) return;
    switch (e.kind) {
        case K::loaded: ad->OnAdLoadedEvent(e.adUnitId, e.info); break;
        case K::loadFailed: ad->OnAdLoadFailedEvent(e.adUnitId, e.error); break;
        case K::clicked: ad->OnAdClickedEvent(e.adUnitId, e.info); break;
        case K::displayed:
            // Display, display failure and hidden events are not passed on for banners. The base
            // hidden handler would start a load, which Banner::Hide already does itself.
            if (e.format != engine::AdFormat::banner) ad->OnAdDisplayedEvent(e.adUnitId, e.info);
            // Video does not override the displayed handler, so its log line is written here.
            if (e.format == engine::AdFormat::rewarded) Log::Debug(ad->m_ADType() + "广告展示 ");
            break;
        case K::hidden:
            if (e.format != engine::AdFormat::banner) ad->OnAdHiddenEvent(e.adUnitId, e.info);
            break;
        case K::displayFailed:
            if (e.format != engine::AdFormat::banner) ad->OnAdDisplayFailedEvent(e.adUnitId, e.error, e.info);
            break;
        case K::rewardReceived:
            if (e.format == engine::AdFormat::rewarded) m_VideoAd->OnAdReceivedRewardEvent(e.adUnitId, e.info);
            break;
        case K::revenuePaid:
            if (e.format == engine::AdFormat::banner) m_BannerAd->OnAdRevenuePaidEvent(e.adUnitId, e.info);
            break;
        case K::expanded:
            if (e.format == engine::AdFormat::banner) m_BannerAd->OnAdExpandedEvent(e.adUnitId, e.info);
            break;
        case K::collapsed:
            if (e.format == engine::AdFormat::banner) m_BannerAd->OnAdCollapsedEvent(e.adUnitId, e.info);
            break;
        case K::initialized: break;
    }
}

// The queue is swapped out under the lock and run after it is released, so other threads can post
// while handlers work. Answers posted during the loop wait for the next Update.
void WrenAdsManager::DrainMailbox() {
    std::vector<std::function<void(WrenAdsManager*)>> pending;
    {
        std::lock_guard<std::mutex> lock(m_Mailbox->mutex);
        pending.swap(m_Mailbox->queue);
    }
    for (auto& fn : pending) fn(this);
}

void WrenAdsManager::Update() { DrainMailbox(); }

// Before the ad service is up the time is still 0 and this test passes, but the empty id then
// makes Show fail. With no advert ready the time stays as it was, so the next call may try again
// straight away.
void WrenAdsManager::ShowInterAds() {
    const float now = Now();
    if (now < m_InterTimeValue) {
        Log::Debug(engine::Format("可以播放插屏广告播放时间:{0},当前时间{1}", m_InterTimeValue, now));
        return;
    }
    m_InterstitialsAd->Show(
        [this] {
            const float at = Now();
            // Runs inside Show. With the default interval, an interstitial shown at 200 s moves
            // the time to 260 s, and a call at 240 s returns early.
            m_InterTimeValue = at + m_InterInvoke;
            Log::Debug(engine::Format("成功播放插屏, 下次播放时间:{0},当前时间{1}", m_InterTimeValue, at));
        },
        nullptr);
}

void WrenAdsManager::ShowVideoAds(Callback success, Callback fail) {
    // Wraps the game's callback so that the interval is counted from the moment the rewarded video
    // closes, not from the press. The wrapper is stored in the video format and does not run when
    // no reward was earned.
    Callback wrapped = [this, success = std::move(success)] {
        if (m_InterResetByVideo) m_InterTimeValue = Now() + m_InterInvoke;
        if (success) success();
    };
    m_VideoAd->Show(std::move(wrapped), std::move(fail));
}

void WrenAdsManager::ShowBannerAds() { m_BannerAd->Show(nullptr, nullptr); }
void WrenAdsManager::HideBannerAds() { m_BannerAd->Hide(); }
void WrenAdsManager::DestroyBannerAds() { m_BannerAd->Destroy(); }

void WrenAdsManager::Analytics(const std::string& eventID) {
    // Switched off in the settings panel during this run: nothing more is written.
    if (!AnalyticsChosen()) return;
    if (m_App) {
        engine::AnalyticsService::Current().LogEvent(eventID);
        return;
    }
    Log::Debug("Analytics not initialised, event dropped: " + eventID);
}

// A stored count of 4 means this is the fifth time: kBefore[1] matches, names[1] is logged and 5
// is stored. The count grows even when Analytics drops the event, so that milestone is not offered
// again.
void WrenAdsManager::MilestoneCount(const char* key, const char* const names[5]) {
    const int n = engine::PlayerPrefs::GetInt(key, 0);
    constexpr int kBefore[5] = {1, 4, 9, 14, 19};
    for (int i = 0; i < 5; ++i)
        if (n == kBefore[i]) Analytics(names[i]);
    engine::PlayerPrefs::SetInt(key, n + 1);
}

// Clearing owner makes answers that arrive later on the main thread do nothing, and removing the
// handler stops new network events from coming here. The null checks cover an object whose Awake
// has not run.
void WrenAdsManager::OnDestroy() {
    Log::Debug("广告插件实体被销毁");
    if (m_BannerAd) m_BannerAd->Destroy();
    if (m_Mailbox) m_Mailbox->owner = nullptr;
    engine::AdNetwork::Current().SetEventHandler(nullptr);
    // Only the registered manager clears the pointer, so destroying another one leaves it in
    // place.
    if (m_Instance == this) m_Instance = nullptr;
}
