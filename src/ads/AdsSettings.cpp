/*
 * Turns the advert configuration asset into one process-wide settings object. Load reads the text,
 * Parse fills and checks a fresh AdsSettings, and only an accepted one is moved into the shared
 * slot that Get hands out by reference. The value checks share one StrictReader, and each runs
 * only while that reader has no error.
 */
#include "ads/AdsSettings.h"

#include <algorithm>
#include <cctype>

#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace json = engine::json;
using json::StrictReader;

namespace {

// A function-local static is built with the defaults on first use, which is why Get works before a
// Load.
AdsSettings& Slot() {
    static AdsSettings s;
    return s;
}

// The cast is needed: a plain char can be negative, and isalnum is undefined for negative values
// other than EOF.
bool IsKeyChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

void CheckUnitId(StrictReader& r, std::string_view key, const std::string& v) {
    // A field that could not be read is not judged a second time as a malformed id.
    if (!r.ok()) return;
    if (v.size() != 16 || !std::all_of(v.begin(), v.end(), IsLowerHex))
        r.Fail(key, "expected an ad-unit id of 16 lowercase hexadecimal digits");
}

}  // namespace

std::optional<AdsSettings> AdsSettings::Parse(std::string_view text, const std::string& fileName, std::string* error) {
    StrictReader r(fileName);
    AdsSettings s;
    const std::optional<json::Value> doc = json::ParseAsset(text, r);
    if (doc) {
        r.Read(*doc, "", "sdkKey", s.sdkKey);
        r.Read(*doc, "", "bannerAdUnitId", s.bannerAdUnitId);
        r.Read(*doc, "", "interstitialAdUnitId", s.interstitialAdUnitId);
        r.Read(*doc, "", "rewardedAdUnitId", s.rewardedAdUnitId);
        r.Read(*doc, "", "interStartDelay", s.interStartDelay);
        r.Read(*doc, "", "interInvoke", s.interInvoke);
        r.Read(*doc, "", "interResetByVideo", s.interResetByVideo);
        // The key is a credential: the error says what is wrong with it, never what it is.
        if (r.ok() && (s.sdkKey.size() != 86 || !std::all_of(s.sdkKey.begin(), s.sdkKey.end(), IsKeyChar)))
            r.Fail("sdkKey", "expected 86 letters, digits or underscores");
        CheckUnitId(r, "bannerAdUnitId", s.bannerAdUnitId);
        CheckUnitId(r, "interstitialAdUnitId", s.interstitialAdUnitId);
        CheckUnitId(r, "rewardedAdUnitId", s.rewardedAdUnitId);
        // Written as a negated range so that NaN fails too, since both comparisons are false for
        // it. 0 passes, 86400 does not.
        if (r.ok() && !(s.interStartDelay >= 0 && s.interStartDelay < 86400))
            r.Fail("interStartDelay", "expected seconds from 0 to 86400");
        if (r.ok() && !(s.interInvoke >= 0 && s.interInvoke < 86400))
            r.Fail("interInvoke", "expected seconds from 0 to 86400");
        if (r.ok())
            if (const json::Value* house = r.Object(*doc, "", "house")) s.house = engine::HouseAdSettings::Read(r, *house, "house");
        r.WarnUnknown(*doc, "",
                      {"sdkKey", "bannerAdUnitId", "interstitialAdUnitId", "rewardedAdUnitId", "interStartDelay",
                       "interInvoke", "interResetByVideo", "house"});
    }
    if (!r.ok()) {
        if (error) *error = r.error();
        return std::nullopt;
    }
    return s;
}

bool AdsSettings::Load(std::string* error) {
    std::string err;
    const std::string file = engine::Resources::FilePath(kResource).string();
    std::optional<AdsSettings> loaded;
    if (auto text = engine::Resources::LoadText(kResource, &err)) loaded = Parse(*text, file, &err);
    if (!loaded) {
        engine::Log::Error(err);
        if (error) *error = err;
        return false;
    }
    // Reached only with a complete result, so a failed load leaves the earlier settings in use.
    Slot() = std::move(*loaded);
    return true;
}

const AdsSettings& AdsSettings::Get() { return Slot(); }
// Takes the values as they are, with none of the checks Parse makes.
void AdsSettings::Set(AdsSettings settings) { Slot() = std::move(settings); }
