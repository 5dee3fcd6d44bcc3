/*
 * Turns sound definitions into clips and keeps them in one process-wide library, looked up by name
 * or listed in file order. Load reads the text and hands it to LoadFromText, which parses it and
 * replaces the contents; Find and All start that load themselves if none was attempted. Samples
 * are synthesised when samples() first needs them, then cached in the clip.
 */
#include "platform/AudioClip.h"

#include <map>

#include "platform/Log.h"
#include "platform/Resources.h"

namespace engine {

// Members initialise in declaration order, so the name and frame count are read before the
// definition is moved from.
AudioClip::AudioClip(SoundDefinition definition)
    : m_Name(definition.name), m_Frames(AudioSynth::FrameCount(definition)), m_Definition(std::move(definition)) {}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> mono) {
    SoundDefinition none;
    none.name = std::move(name);
    auto clip = std::make_shared<AudioClip>(std::move(none));
    // With no definition and the rendered flag set, samples() returns this buffer without calling
    // the synthesiser.
    clip->m_Definition.reset();
    clip->m_Frames = mono.size();
    clip->m_Samples = std::move(mono);
    clip->m_Rendered = true;
    return clip;
}

const std::vector<float>& AudioClip::samples() const {
    if (!m_Rendered) {
        if (m_Definition) m_Samples = AudioSynth::RenderFloat(*m_Definition, 1);
        m_Rendered = true;
    }
    return m_Samples;
}

std::vector<std::int16_t> AudioClip::ToPcm16(int channels) const { return AudioSynth::ToPcm16(samples(), channels); }

namespace {
struct Library {
    bool attempted = false;
    std::map<std::string, AudioClipPtr, std::less<>> clips;
    std::vector<AudioClipPtr> ordered;  // file order
};

Library& Lib() {
    static Library lib;
    return lib;
}
}  // namespace

bool AudioClips::LoadFromText(std::string_view text, std::string_view fileName, std::string* error) {
    Library& lib = Lib();
    // Set before parsing, so after a failure Find and All do not retry on each call.
    lib.attempted = true;
    std::string err;
    auto defs = AudioSynth::Parse(text, fileName, &err);
    if (!defs) {
        Log::Error(err);
        if (error) *error = err;
        return false;
    }
    lib.clips.clear();
    lib.ordered.clear();
    for (SoundDefinition& d : *defs) {
        auto clip = std::make_shared<const AudioClip>(std::move(d));
        // If two definitions share a name, emplace keeps the first, while the ordered list takes
        // both.
        lib.clips.emplace(clip->name(), clip);
        lib.ordered.push_back(std::move(clip));
    }
    return true;
}

bool AudioClips::Load(std::string* error) {
    Lib().attempted = true;
    std::string err;
    const std::string file = Resources::FilePath(kResource).string();
    auto text = Resources::LoadText(kResource, &err);
    if (!text) {
        Log::Error(err);
        if (error) *error = err;
        return false;
    }
    return LoadFromText(*text, file, error);
}

AudioClipPtr AudioClips::Find(std::string_view name) {
    Library& lib = Lib();
    if (!lib.attempted) Load(nullptr);
    auto it = lib.clips.find(name);
    return it == lib.clips.end() ? nullptr : it->second;
}

std::vector<AudioClipPtr> AudioClips::All() {
    if (!Lib().attempted) Load(nullptr);
    return Lib().ordered;
}

void AudioClips::RenderAll() {
    for (const AudioClipPtr& c : All()) c->samples();
}

void AudioClips::Clear() {
    // This also resets attempted, so the next Find or All loads again; clips still held by callers
    // live on through their shared pointers.
    Lib() = Library{};
}

}  // namespace engine
