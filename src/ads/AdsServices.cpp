/*
 * Puts the start-up services in place in a fixed order: settings first, then the current ad
 * network and analytics service, and the ads manager last, because its Awake reads all three.
 */
#include "ads/AdsServices.h"

#include "ads/AdsDemo.h"
#include "ads/AdsSettings.h"
#include "ads/WrenAdsManager.h"
#include "platform/AdNetworkHouse.h"
#include "platform/Analytics.h"
#include "platform/AnalyticsLog.h"
#include "platform/GameObject.h"
#include "platform/PlayerPrefs.h"

bool AnalyticsChosen() { return engine::PlayerPrefs::GetInt(kAnalyticsPreference, 1) != 0; }

void SetAnalyticsChosen(bool on) { engine::PlayerPrefs::SetInt(kAnalyticsPreference, on ? 1 : 0); }

// Looks at the type of the installed service, not at the preference, so changing the choice during
// a run does not change the answer.
bool AnalyticsRunning() {
    return dynamic_cast<engine::DisabledAnalytics*>(&engine::AnalyticsService::Current()) == nullptr;
}

bool InstallAdsServices(const AdsServicesOptions& options, std::string* error) {
    // Stops here before any service is replaced or any object created.
    if (!AdsSettings::Load(error)) return false;
    engine::AdNetwork::SetCurrent(std::make_unique<engine::HouseAdNetwork>(AdsSettings::Get().house, options.seed));
    const bool analytics = options.analytics && AnalyticsChosen();
    if (analytics)
        engine::AnalyticsService::SetCurrent(std::make_unique<engine::AnalyticsLog>(options.dataDir));
    else
        engine::AnalyticsService::SetCurrent(std::make_unique<engine::DisabledAnalytics>());
    WrenAdsManager* manager = WrenAdsManager::CreateInstance();
    if (options.demo && manager) manager->gameObject()->AddComponent<AdsDemo>();
    return true;
}
