#pragma once
// Sound synthesis: no recorded audio ships with the game; every clip is rendered from a short
// definition in assets/sounds/sounds.json.
//
// The file is {"sounds": [ <sound>, ... ]}. A sound is
//   {"name": "cash-collect", "volume": 0.8, "duration": 0.25, "bpm": 120, "layers": [ <layer>, ... ]}
// and is the sum of its layers. A layer is
//   {"kind": "tone" | "noise",
//    "wave": "sine" | "square" | "triangle" | "saw",        (tones only)
//    "frequency": 880,  or  "notes": "C5:0.5 E5:0.5 R G5:2",  (one of the two for tones)
//    "sweep": -200,          (optional: Hz added over each note, e.g. a falling blip)
//    "cutoff": 3000,         (optional, noise only: one-pole low-pass in Hz)
//    "volume": 0.5,          (optional, default 1)
//    "envelope": {"attack": 0.01, "decay": 0.05, "sustain": 0.6, "release": 0.1}}
// Notes are written NAME[:beats] with NAME a pitch (C4, F#5, Bb3), R for a rest or, in noise
// layers, x for a hit; one beat lasts 60/bpm seconds and the default is one beat. A sound with
// notes lasts as long as its longest layer and must not give "duration"; any other sound must.
//
// Every note starts from and returns to silence (the envelope never skips its release and each
// edge ramps over at least 2 ms), so clips start and end without a click and a tune loops cleanly.
// Noise is drawn from the sound's own generator seeded by its name, never from the game's random
// source, so rendering is deterministic and does not disturb seeded runs.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/EnumNames.h"

namespace engine {

#define WARDWALK_WAVEFORMS(X) X(sine, 0) X(square, 1) X(triangle, 2) X(saw, 3)
enum class Waveform { WARDWALK_WAVEFORMS(WARDWALK_ENUM_MEMBER) };
WARDWALK_ENUM_NAMES(Waveform, WARDWALK_WAVEFORMS)

#define WARDWALK_SYNTH_KINDS(X) X(tone, 0) X(noise, 1)
enum class SynthKind { WARDWALK_SYNTH_KINDS(WARDWALK_ENUM_MEMBER) };
WARDWALK_ENUM_NAMES(SynthKind, WARDWALK_SYNTH_KINDS)

struct Envelope {
    float attack = 0.005f;  // seconds from silence to full level
    float decay = 0.0f;     // seconds from full level down to the sustain level
    float sustain = 1.0f;   // level held until the release, 0..1
    float release = 0.01f;  // seconds from the sustain level back to silence, at the note's end
};

struct SynthNote {
    float frequency = 0;  // Hz; 0 is a rest (noise layers: any value above 0 is a hit)
    float beats = 1;
};

struct SynthLayer {
    SynthKind kind = SynthKind::tone;
    Waveform wave = Waveform::sine;
    float frequency = 0;           // single tone: Hz
    std::vector<SynthNote> notes;  // or a sequence
    float sweep = 0;               // Hz added linearly over each note
    float cutoff = 0;              // noise low-pass in Hz; 0 = none
    float volume = 1;
    Envelope envelope;
};

struct SoundDefinition {
    std::string name;
    float volume = 1;
    float duration = 0;  // seconds; for sounds with notes, the length of the longest layer
    float bpm = 0;
    std::vector<SynthLayer> layers;
};

class AudioSynth {
public:
    static constexpr int kSampleRate = 44100;

    // Parses the definition file. On a fault returns nothing with "<file>: <where>: <what>" in
    // `error`, e.g. `sounds.json: sounds["heal"].layers[0].wave: expected one of sine, square,
    // triangle, saw (found "sinus")`. Never throws.
    static std::optional<std::vector<SoundDefinition>> Parse(std::string_view text, std::string_view fileName,
                                                             std::string* error);

    // "C4:0.5 R x:2" -> notes; nothing (with the offending token in `error`) on a bad token.
    static std::optional<std::vector<SynthNote>> ParseNotes(std::string_view text, bool noise, std::string* error);
    // "A4" -> 440, "C#5", "Db5", "Bb3"; octaves 0..9. Nothing for anything else.
    static std::optional<float> NoteFrequency(std::string_view name);

    // Length of the rendered sound in sample frames (one frame = one sample per channel).
    static std::size_t FrameCount(const SoundDefinition& def);
    // Interleaved PCM at kSampleRate with `channels` 1 (mono) or 2 (stereo, both sides equal).
    static std::vector<float> RenderFloat(const SoundDefinition& def, int channels = 1);
    static std::vector<std::int16_t> Render16(const SoundDefinition& def, int channels = 1);

    // Float samples in -1..1 to 16-bit, each mono sample repeated `channels` times.
    static std::vector<std::int16_t> ToPcm16(const std::vector<float>& mono, int channels);
};

}  // namespace engine
