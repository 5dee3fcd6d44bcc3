#pragma once
// A named piece of sound and the game's library of them.
//
// Clips made from a definition are rendered on the first request for their samples, not when the
// library loads: start-up then costs only the parse, and a clip that is never played is never
// rendered. Samples are mono float at 44.1 kHz; backends convert to what their device takes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AudioSynth.h"

namespace engine {

class AudioClip {
public:
    explicit AudioClip(SoundDefinition definition);
    // A clip of ready samples (tests, or sounds made in code).
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> mono);

    const std::string& name() const { return m_Name; }
    // Seconds.
    float length() const { return static_cast<float>(static_cast<double>(m_Frames) / frequency()); }
    int frequency() const { return AudioSynth::kSampleRate; }
    std::size_t samplesCount() const { return m_Frames; }
    bool rendered() const { return m_Rendered; }

    // Mono samples, -1..1; rendered on the first call (main thread).
    const std::vector<float>& samples() const;
    // Interleaved 16-bit PCM with each sample repeated on `channels` channels.
    std::vector<std::int16_t> ToPcm16(int channels) const;

private:
    std::string m_Name;
    std::size_t m_Frames = 0;
    std::optional<SoundDefinition> m_Definition;
    mutable std::vector<float> m_Samples;
    mutable bool m_Rendered = false;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// The clips of the sound definition file, by name.
class AudioClips {
public:
    static constexpr const char* kResource = "sounds/sounds.json";

    // (Re)loads the definition file. On failure returns false with "<file>: <where>: <what>" in
    // `error` (also logged) and keeps what was loaded before. The program exits on it at start.
    static bool Load(std::string* error = nullptr);
    // The same from a text (tests).
    static bool LoadFromText(std::string_view text, std::string_view fileName, std::string* error = nullptr);

    // The clip, or none. The first call loads the file if Load has not run.
    static AudioClipPtr Find(std::string_view name);
    static std::vector<AudioClipPtr> All();
    // Renders every clip now (a backend that wants no work at first play, or a benchmark).
    static void RenderAll();
    static void Clear();
};

}  // namespace engine
