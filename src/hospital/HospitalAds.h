#pragma once
// The hospital's two calls into the ads manager: report a milestone to analytics, and ask for an
// interstitial when the player collects a money stack. Kept in one place so the rooms, stacks and
// events do not each know how the ads manager is reached; the manager decides itself whether
// analytics is ready and whether an interstitial is due.
#include <string_view>

namespace HospitalAds {

// Logs an analytics event by name (dropped by the ads manager while analytics is not ready).
void Analytics(std::string_view eventName);
// Asks for an interstitial; the ads manager's pacing may refuse it.
void ShowInterAds();

}  // namespace HospitalAds
