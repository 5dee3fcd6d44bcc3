#include "hospital/HospitalAds.h"

#include <string>

#include "ads/WrenAdsManager.h"

namespace HospitalAds {

// Without an ads manager (a test's bare hospital) there is nobody to ask: the calls are not made.
void Analytics(std::string_view eventName) {
    if (WrenAdsManager* ads = WrenAdsManager::GetInstance()) ads->Analytics(std::string(eventName));
}

void ShowInterAds() {
    if (WrenAdsManager* ads = WrenAdsManager::GetInstance()) ads->ShowInterAds();
}

}  // namespace HospitalAds
