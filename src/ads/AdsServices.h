#pragma once
// Puts the game's adverts and analytics in place at start-up: the configuration from
// assets/settings/Ads.json, the house ad network, the analytics log in the data folder (or none,
// when the player switched analytics off), and the persistent ads manager.
#include <cstdint>
#include <filesystem>
#include <string>

struct AdsServicesOptions {
    std::filesystem::path dataDir;  // where analytics.jsonl goes
    bool analytics = true;          // false: --no-analytics
    std::uint64_t seed = 0;         // the house network's fill draws
    bool demo = false;              // the "ads" scenario: offer adverts on a timer (AdsDemo.h)
};

// The preference that switches analytics off: 0 = off (default 1, on).
inline constexpr const char* kAnalyticsPreference = "game.analytics";

// The player's choice (the settings panel). Switching off stops the events at once; switching on
// takes effect at the next start, where the service is set up.
bool AnalyticsChosen();
void SetAnalyticsChosen(bool on);
// Whether this run writes analytics at all (false after --no-analytics or an "off" at start).
bool AnalyticsRunning();

// False with an error naming the file (and field) when the configuration cannot be read.
bool InstallAdsServices(const AdsServicesOptions& options, std::string* error);
