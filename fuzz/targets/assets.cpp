// The settings assets, the floor plan and the sound definitions: each parser takes any text and
// either gives a value or an error naming the file; it never throws or crashes. A sound that
// parses is also rendered when it is short, since the renderer trusts what the parser let through.
#include <string>

#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "ads/AdsSettings.h"
#include "data/GameSettings.h"
#include "framework/GameManagerData.h"
#include "hospital/HospitalLayout.h"
#include "platform/AudioSynth.h"

namespace {

template <typename Parsed>
void Check(const Parsed& parsed, const std::string& error, const char* file) {
    if (!parsed && error.find(file) == std::string::npos)
        fuzz::Abort(std::string("an error that does not name ") + file + ": " + error);
}

}  // namespace

WARDWALK_FUZZ_TARGET(game_settings) {
    fuzz::Quiet();
    std::string error;
    Check(GameSettings::Parse(fuzz::Text(data, size), "GameSettings.json", &error), error, "GameSettings.json");
    return 0;
}

WARDWALK_FUZZ_TARGET(game_manager_data) {
    fuzz::Quiet();
    std::string error;
    Check(GameManagerData::Parse(fuzz::Text(data, size), "GameMainSettings.json", &error), error,
          "GameMainSettings.json");
    return 0;
}

WARDWALK_FUZZ_TARGET(ads_settings) {
    fuzz::Quiet();
    std::string error;
    Check(AdsSettings::Parse(fuzz::Text(data, size), "Ads.json", &error), error, "Ads.json");
    return 0;
}

WARDWALK_FUZZ_TARGET(hospital_layout) {
    fuzz::Quiet();
    std::string error;
    Check(HospitalLayout::Parse(fuzz::Text(data, size), "hospital.json", &error), error, "hospital.json");
    return 0;
}

WARDWALK_FUZZ_TARGET(sounds) {
    fuzz::Quiet();
    std::string error;
    const auto defs = engine::AudioSynth::Parse(fuzz::Text(data, size), "sounds.json", &error);
    Check(defs, error, "sounds.json");
    if (!defs) return 0;
    for (const engine::SoundDefinition& def : *defs) {
        // Two seconds at most: a longer sound is no fault, only slow to render for every input.
        if (engine::AudioSynth::FrameCount(def) > 2 * engine::AudioSynth::kSampleRate) continue;
        const auto pcm = engine::AudioSynth::Render16(def, 2);
        if (pcm.size() != 2 * engine::AudioSynth::FrameCount(def)) fuzz::Abort("a rendered sound of the wrong length");
    }
    return 0;
}
