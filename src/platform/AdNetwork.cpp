/*
 * Delivers advert events to a single handler and holds the network the game currently uses, with
 * two simple implementations beside it. Either form of Raise ends in a call of the handler on the
 * raising thread; the mutex guards only the handler pointer. The null network answers without
 * showing anything, and the scripted one logs calls and raises events through Emit.
 */
#include "platform/AdNetwork.h"

#include <algorithm>

namespace engine {

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::banner: return "banner";
        case AdFormat::interstitial: return "interstitial";
        case AdFormat::rewarded: return "rewarded";
    }
    return "?";
}

const char* AdEventKindName(AdEventKind kind) {
    switch (kind) {
        case AdEventKind::initialized: return "initialized";
        case AdEventKind::loaded: return "loaded";
        case AdEventKind::loadFailed: return "loadFailed";
        case AdEventKind::displayed: return "displayed";
        case AdEventKind::displayFailed: return "displayFailed";
        case AdEventKind::clicked: return "clicked";
        case AdEventKind::hidden: return "hidden";
        case AdEventKind::revenuePaid: return "revenuePaid";
        case AdEventKind::rewardReceived: return "rewardReceived";
        case AdEventKind::expanded: return "expanded";
        case AdEventKind::collapsed: return "collapsed";
    }
    return "?";
}

void AdNetwork::SetEventHandler(AdEventHandler handler) {
    // An empty function is stored as a null pointer, so Raise has one plain test for "no handler".
    auto next = handler ? std::make_shared<const AdEventHandler>(std::move(handler)) : nullptr;
    std::lock_guard<std::mutex> lock(m_HandlerMutex);
    m_Handler = std::move(next);
}

void AdNetwork::Raise(const AdEvent& event) {
    std::shared_ptr<const AdEventHandler> handler;
    {
        // The lock covers only the copy of the pointer. The handler runs outside it, so it may
        // raise further events or replace itself without deadlocking on this non-recursive mutex,
        // and the copy keeps it alive until it returns.
        std::lock_guard<std::mutex> lock(m_HandlerMutex);
        handler = m_Handler;
    }
    if (handler && *handler) (*handler)(event);
}

void AdNetwork::Raise(AdEventKind kind, AdFormat format, const std::string& adUnitId, AdErrorInfo error) {
    AdEvent e;
    e.kind = kind;
    e.format = format;
    e.adUnitId = adUnitId;
    e.info.adUnitId = adUnitId;
    e.error = std::move(error);
    Raise(e);
}

namespace {
std::unique_ptr<AdNetwork>& Slot() {
    // The slot itself is allocated once and never deleted, so it can still be used while other
    // static objects are being destroyed at exit.
    static std::unique_ptr<AdNetwork>* slot = new std::unique_ptr<AdNetwork>(std::make_unique<NullAdNetwork>());
    return *slot;
}
}  // namespace

AdNetwork& AdNetwork::Current() { return *Slot(); }

void AdNetwork::SetCurrent(std::unique_ptr<AdNetwork> network) {
    // The previous network is destroyed here, so a reference taken earlier from Current() must not
    // be kept across this call.
    Slot() = network ? std::move(network) : std::make_unique<NullAdNetwork>();
}

// --- null ---

void NullAdNetwork::Initialize() { Raise(AdEventKind::initialized, AdFormat::banner, {}); }

void NullAdNetwork::Show(AdFormat format, const std::string& adUnitId) {
    // A banner without an advert simply stays away; a full-screen request gets a failure, so that
    // a caller waiting for the outcome is not left hanging.
    if (format == AdFormat::banner) return;
    Raise(AdEventKind::displayFailed, format, adUnitId, {-1, "no advert loaded"});
}

// --- scripted ---

void ScriptedAdNetwork::SetSdkKey(const std::string& key) {
    m_SdkKey = key;
    // Calls that have no format of their own are logged under banner, so Count has to be asked for
    // them with banner.
    m_Calls.push_back({"SetSdkKey", AdFormat::banner, {}});
}

void ScriptedAdNetwork::Initialize() { m_Calls.push_back({"Initialize", AdFormat::banner, {}}); }

void ScriptedAdNetwork::CreateBanner(const std::string& adUnitId, BannerPosition) {
    m_Units[0] = adUnitId;
    m_Calls.push_back({"CreateBanner", AdFormat::banner, adUnitId});
}

void ScriptedAdNetwork::Load(AdFormat format, const std::string& adUnitId) {
    // Arrays are indexed by the enum value: banner 0, interstitial 1, rewarded 2. A new format
    // needs larger arrays.
    m_Units[static_cast<int>(format)] = adUnitId;
    m_Calls.push_back({"Load", format, adUnitId});
}

bool ScriptedAdNetwork::IsReady(AdFormat format, const std::string&) const { return m_Ready[static_cast<int>(format)]; }

void ScriptedAdNetwork::Show(AdFormat format, const std::string& adUnitId) {
    // Readiness is kept per format and not per unit id, so showing any id empties the format.
    if (format != AdFormat::banner) m_Ready[static_cast<int>(format)] = false;
    m_Calls.push_back({"Show", format, adUnitId});
}

void ScriptedAdNetwork::HideBanner(const std::string& adUnitId) { m_Calls.push_back({"HideBanner", AdFormat::banner, adUnitId}); }

void ScriptedAdNetwork::DestroyBanner(const std::string& adUnitId) {
    m_Calls.push_back({"DestroyBanner", AdFormat::banner, adUnitId});
}

void ScriptedAdNetwork::SetReady(AdFormat format, bool ready) { m_Ready[static_cast<int>(format)] = ready; }

void ScriptedAdNetwork::Emit(AdEventKind kind, AdFormat format) {
    // The event names the unit remembered for the format, except `initialized`, which has none.
    // Only the two failure kinds carry an error.
    Raise(kind, format, kind == AdEventKind::initialized ? std::string() : m_Units[static_cast<int>(format)],
          kind == AdEventKind::loadFailed || kind == AdEventKind::displayFailed ? AdErrorInfo{-1, "scripted"}
                                                                              : AdErrorInfo{});
}

int ScriptedAdNetwork::Count(const std::string& op, AdFormat format) const {
    return static_cast<int>(std::count_if(m_Calls.begin(), m_Calls.end(),
                                          [&](const Call& c) { return c.op == op && c.format == format; }));
}

}  // namespace engine
