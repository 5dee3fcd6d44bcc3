#pragma once
// The advert configuration, from assets/settings/Ads.json: the ad service's SDK key, the three
// ad-unit ids, the interstitial pacing, and how the house network behaves (its fill rate, load
// time, advert lengths and messages). Deployment values, kept out of the code.
#include <optional>
#include <string>
#include <string_view>

#include "platform/AdNetworkHouse.h"

struct AdsSettings {
    static constexpr const char* kResource = "settings/Ads.json";

    std::string sdkKey;                // 86 letters, digits and underscores
    std::string bannerAdUnitId;        // 16 lowercase hex digits each
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    float interStartDelay = 120;       // seconds of real time before the first interstitial...
    float interInvoke = 60;            // ...and at least this long between two
    bool interResetByVideo = true;     // a rewarded video restarts that interval
    engine::HouseAdSettings house;

    // Every field must be there with its type; a fault names the file and the field.
    static std::optional<AdsSettings> Parse(std::string_view text, const std::string& fileName, std::string* error);
    // Loads the asset into Get(); false with the error (also logged) when it is missing or malformed.
    static bool Load(std::string* error = nullptr);
    // The loaded settings, or the defaults (no keys) before a load.
    static const AdsSettings& Get();
    static void Set(AdsSettings settings);
};
