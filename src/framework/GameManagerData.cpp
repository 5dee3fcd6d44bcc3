/*
 * Turns the settings asset into one process-wide GameManagerData and answers questions about it.
 * Load reads the text, hands it to Parse and stores the result in the shared Holder; GetInstance
 * does so by itself on first use, after which readers see the same stored object. Checking the
 * clip names is a separate, later step: CheckClips needs the sounds loaded, so a successful Load
 * says nothing about whether the named clips exist.
 */
#include "framework/GameManagerData.h"

#include "platform/AudioClip.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Resources.h"

namespace json = engine::json;

namespace {
// attempted records that a load was tried, not that it worked, so a failed load isn't repeated on
// each GetInstance.
struct Holder {
    bool attempted = false;
    GameManagerData data;
};

Holder& Instance() {
    static Holder h;
    return h;
}
}  // namespace

std::optional<GameManagerData> GameManagerData::Parse(std::string_view text, std::string_view fileName,
                                                      std::string* error) {
    json::StrictReader r{std::string(fileName)};
    GameManagerData d;
    if (const auto doc = json::ParseAsset(text, r)) {
        const json::Value& o = *doc;
        r.WarnUnknown(o, "",
                      {"showFPS", "musicVolume", "effectVolume", "musicClips", "effectClips", "buttonGlobalSound",
                       "tipImage", "tipFont", "tipColor", "targetFrame"});
        r.Read(o, "", "showFPS", d.showFPS);
        r.Read(o, "", "musicVolume", d.musicVolume);
        // Read has to come first, since the range check looks at the value now stored in d: 1.5
        // falls outside 0..1 and fails the parse.
        r.Within("", "musicVolume", d.musicVolume, 0, 1);
        r.Read(o, "", "effectVolume", d.effectVolume);
        r.Within("", "effectVolume", d.effectVolume, 0, 1);
        r.Read(o, "", "musicClips", d.musicClips);
        r.Read(o, "", "effectClips", d.effectClips);
        r.Read(o, "", "buttonGlobalSound", d.buttonGlobalSound);
        r.Read(o, "", "tipImage", d.tipImage);
        r.Read(o, "", "tipFont", d.tipFont);
        // The reader fills a plain float array, which is then copied into the vector. The starting
        // values repeat the field's default, opaque black.
        float c[4] = {0, 0, 0, 1};
        r.ReadFloats(o, "", "tipColor", c, 4);
        d.tipColor = glm::vec4(c[0], c[1], c[2], c[3]);
        r.Read(o, "", "targetFrame", d.targetFrame);
        r.Above("", "targetFrame", d.targetFrame, 0);
    }
    // Faults gather in the reader while the fields are read, so one test here decides for all of
    // them and a half-filled d is not handed out.
    if (!r.ok()) {
        if (error) *error = r.error();
        return std::nullopt;
    }
    return d;
}

// Searches musicClips, then effectClips, then buttonGlobalSound, and stops at the first name
// without a sound. Empty names mean no clip and pass. A bad third entry of effectClips is reported
// as effectClips[2], since the index counts from 0.
std::string GameManagerData::UnknownClip(std::string_view fileName) const {
    auto unknown = [](const std::string& name) { return !name.empty() && !engine::AudioClips::Find(name); };
    auto fault = [&](const std::string& field, const std::string& name) {
        return std::string(fileName) + ": " + field + ": no sound named \"" + name + "\" in " +
               engine::AudioClips::kResource;
    };
    for (const auto* list : {&musicClips, &effectClips}) {
        const char* key = list == &musicClips ? "musicClips" : "effectClips";
        for (std::size_t i = 0; i < list->size(); ++i)
            if (unknown((*list)[i])) return fault(json::StrictReader::Index(key, i), (*list)[i]);
    }
    if (unknown(buttonGlobalSound)) return fault("buttonGlobalSound", buttonGlobalSound);
    return std::string();
}

// Goes through GetInstance, so it may trigger the load itself. After a failed load the instance
// holds no clip names and this returns true; that failure is reported by Load.
bool GameManagerData::CheckClips(std::string* error) {
    const std::string fault = GetInstance().UnknownClip(engine::Resources::FilePath(kResource).string());
    if (fault.empty()) return true;
    engine::Log::Error(fault);
    if (error) *error = fault;
    return false;
}

bool GameManagerData::Load(std::string* error) {
    auto& h = Instance();
    h.attempted = true;
    // Back to the defaults before reading, so that a failed reload doesn't leave the previous
    // settings in force.
    h.data = GameManagerData();
    std::string err;
    const std::string file = engine::Resources::FilePath(kResource).string();
    // Stays empty whether the text can't be read or Parse rejects it; both write their reason to
    // err, so one branch below handles either.
    std::optional<GameManagerData> loaded;
    if (auto text = engine::Resources::LoadText(kResource, &err)) loaded = Parse(*text, file, &err);
    if (!loaded) {
        engine::Log::Error(err);
        if (error) *error = err;
        return false;
    }
    h.data = std::move(*loaded);
    return true;
}

// The reference points into the shared holder, so a later Load changes what it shows.
const GameManagerData& GameManagerData::GetInstance() {
    auto& h = Instance();
    if (!h.attempted) Load(nullptr);
    return h.data;
}

void GameManagerData::SetInstanceForTests(GameManagerData data) {
    auto& h = Instance();
    // Marks the load as done; otherwise the next GetInstance would read the asset over the test's
    // data.
    h.attempted = true;
    h.data = std::move(data);
}

void GameManagerData::ResetForTests() {
    auto& h = Instance();
    h.attempted = false;
    h.data = GameManagerData();
}
