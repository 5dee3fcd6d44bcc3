#pragma once
// The ad network the game shows adverts through: one banner, interstitials and rewarded videos,
// each addressed by an ad-unit id. A real mediation service is one more implementation of this
// class; the game ships the house network (AdNetworkHouse.h), and tests script one.
//
// Contract:
//   SetSdkKey, then Initialize; the network raises `initialized` once when it is ready (possibly
//   later, possibly at once). Before that nothing loads and nothing is ready.
//   Load asks for one advert of a unit; the answer is `loaded` or `loadFailed`, later. A unit that
//   is loading or already loaded ignores further loads.
//   IsReady says whether Show would display one now. Show of a ready interstitial or rewarded
//   unit raises `displayed`, then (rewarded, watched to the end) `rewardReceived`, and `hidden`
//   when the advert closes; the unit is then empty until the next Load. Show of a unit with
//   nothing ready raises `displayFailed`.
//   The banner is created once for its unit and position, then loaded, shown, hidden, destroyed.
//
// Threads: events may be raised on any thread (real services call back on their own). The
// handler is called on the raising thread; whoever receives the events hands them to the main
// thread before touching game state. Every other call is made on the main thread.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

enum class AdFormat { banner, interstitial, rewarded };
const char* AdFormatName(AdFormat format);

enum class BannerPosition { bottomCenter, topCenter };

enum class AdEventKind {
    initialized,
    loaded,
    loadFailed,
    displayed,
    displayFailed,
    clicked,
    hidden,
    revenuePaid,
    rewardReceived,
    expanded,
    collapsed,
};
const char* AdEventKindName(AdEventKind kind);

// What the network says about the advert an event is about; the game only passes it on.
struct AdInfo {
    std::string adUnitId;
    std::string networkName;
    double revenue = 0;
};

struct AdErrorInfo {
    int code = 0;
    std::string message;
};

struct AdEvent {
    AdEventKind kind = AdEventKind::initialized;
    AdFormat format = AdFormat::banner;
    std::string adUnitId;  // empty for `initialized`
    AdInfo info;
    AdErrorInfo error;  // loadFailed, displayFailed
};

using AdEventHandler = std::function<void(const AdEvent&)>;

class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void Initialize() = 0;
    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void Load(AdFormat format, const std::string& adUnitId) = 0;
    virtual bool IsReady(AdFormat format, const std::string& adUnitId) const = 0;
    virtual void Show(AdFormat format, const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;
    virtual void DestroyBanner(const std::string& adUnitId) = 0;

    // One handler receives every event; setting another (or none) replaces it. Safe to call while
    // another thread raises events: a raise in flight finishes with the handler it started with.
    void SetEventHandler(AdEventHandler handler);

    // The network the game uses: a NullAdNetwork until one is set. Setting nullptr puts a fresh
    // NullAdNetwork in place.
    static AdNetwork& Current();
    static void SetCurrent(std::unique_ptr<AdNetwork> network);

protected:
    // Calls the handler, on the calling thread.
    void Raise(const AdEvent& event);
    void Raise(AdEventKind kind, AdFormat format, const std::string& adUnitId, AdErrorInfo error = {});

private:
    std::mutex m_HandlerMutex;
    std::shared_ptr<const AdEventHandler> m_Handler;
};

// No adverts at all: initialises at once and never answers a load, so nothing is ever ready and
// no load fails. What runs when no network was set up (unit tests of other parts).
class NullAdNetwork final : public AdNetwork {
public:
    void SetSdkKey(const std::string&) override {}
    void Initialize() override;
    void CreateBanner(const std::string&, BannerPosition) override {}
    void Load(AdFormat, const std::string&) override {}
    bool IsReady(AdFormat, const std::string&) const override { return false; }
    void Show(AdFormat format, const std::string& adUnitId) override;
    void HideBanner(const std::string&) override {}
    void DestroyBanner(const std::string&) override {}
};

// A network the test drives by hand: it records every call, answers IsReady from what the test
// set, and raises exactly the events the test asks for (on the test's thread, or any other).
class ScriptedAdNetwork final : public AdNetwork {
public:
    struct Call {
        std::string op;  // "SetSdkKey", "Initialize", "CreateBanner", "Load", "Show", "HideBanner", "DestroyBanner"
        AdFormat format = AdFormat::banner;
        std::string adUnitId;
    };

    void SetSdkKey(const std::string& key) override;
    void Initialize() override;
    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void Load(AdFormat format, const std::string& adUnitId) override;
    bool IsReady(AdFormat format, const std::string& adUnitId) const override;
    // Records the call; a ready unit becomes empty. No event is raised: the test raises them.
    void Show(AdFormat format, const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void DestroyBanner(const std::string& adUnitId) override;

    void SetReady(AdFormat format, bool ready);
    // Raises an event for the unit last loaded or shown in that format (or `initialized`).
    void Emit(AdEventKind kind, AdFormat format = AdFormat::banner);

    const std::vector<Call>& calls() const { return m_Calls; }
    int Count(const std::string& op, AdFormat format) const;
    const std::string& sdkKey() const { return m_SdkKey; }
    const std::string& unitOf(AdFormat format) const { return m_Units[static_cast<int>(format)]; }
    void ClearCalls() { m_Calls.clear(); }

private:
    std::vector<Call> m_Calls;
    std::string m_SdkKey;
    std::string m_Units[3];
    bool m_Ready[3] = {false, false, false};
};

}  // namespace engine
