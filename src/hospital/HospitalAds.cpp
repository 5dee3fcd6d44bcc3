#include "hospital/HospitalAds.h"

#include <string>

#include "platform/Log.h"

namespace HospitalAds {

// Until the ads manager is part of the game, these only say what they would have asked for.
void Analytics(std::string_view eventName) { engine::Log::Debug("analytics: " + std::string(eventName)); }

void ShowInterAds() {}

}  // namespace HospitalAds
