/*
 * Turns a JSON description of sounds into sample buffers. Parsing checks each sound and its layers
 * in order, turns note text into frequencies and beat counts, and gives up the whole document at
 * the first error. Rendering adds every layer, tone or noise, into one mono float buffer, applies
 * the sound's volume, clamps, and then copies the result to the requested channels as floats or
 * 16-bit samples. The renderers do few checks of their own and count on the ranges enforced by the
 * parser. Noise is seeded from the sound's name, so a definition renders the same way each time.
 */
#include "platform/AudioSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <unordered_map>

#include "platform/Json.h"

namespace engine {
namespace {

namespace json = engine::json;

constexpr double kPi = 3.14159265358979323846;
// Shortest ramp at either edge of a note: a jump of a square wave from silence to full level is
// an audible click, and 2 ms of ramp is not heard as a fade.
constexpr double kMinEdgeSeconds = 0.002;
// Longest sound; guards against a typo (a duration of 3000) asking for a huge buffer.
constexpr double kMaxSeconds = 60.0;
// Upper limit for a layer's frequency, its cutoff and the end of its sweep. Note names stay below
// it by themselves: the highest, B#9, is about 16744 Hz.
constexpr float kMaxFrequency = 20000.0f;
constexpr double kInvRate = 1.0 / AudioSynth::kSampleRate;

// Default stream formatting keeps six significant digits and drops trailing zeros, so in error
// messages 60.0 reads "60" and a float 0.1 reads "0.1" despite being widened to double.
std::string Num(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// A fixed hash and not std::hash, whose values differ between standard libraries. The result seeds
// the noise, so changing it would change the sound of every noise layer.
std::uint32_t Fnv1a(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

struct Noise {
    std::uint32_t state;
    // Zero maps to itself under these shifts, which would make Next return -1 forever, so a zero
    // seed is replaced.
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    float Next() {  // xorshift32, -1..1
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) * (2.0f / 4294967295.0f) - 1.0f;
    }
};

// At 120 bpm this is 0.5. Without a tempo it is 0, which puts all note boundaries at frame 0 and
// makes their spans empty.
double SecondsPerBeat(const SoundDefinition& def) { return def.bpm > 0 ? 60.0 / def.bpm : 0.0; }

// Note boundaries come from the running beat count, so rounding never drifts along a tune.
std::size_t BeatFrame(double beats, double secondsPerBeat) {
    // If a beat were 1000.4 frames, ten beats end at frame 10004; adding up ten rounded beats
    // would give 10000.
    return static_cast<std::size_t>(std::llround(beats * secondsPerBeat * AudioSynth::kSampleRate));
}

// Rests count too. Notes are added in the same order as in RenderMono, so the last note of the
// longest layer ends exactly at the buffer's end.
double TotalBeats(const SynthLayer& layer) {
    double b = 0;
    for (const SynthNote& n : layer.notes) b += n.beats;
    return b;
}

// A single layer with notes is enough to make the whole sound take its length from notes instead
// of from its duration.
bool HasNotes(const SoundDefinition& def) {
    return std::any_of(def.layers.begin(), def.layers.end(), [](const SynthLayer& l) { return !l.notes.empty(); });
}

// One period of sine, read with linear interpolation (error below 1e-6): a per-sample std::sin made
// rendering the tunes the slowest part of start-up.
struct SineTable {
    static constexpr int kSize = 4096;
    // The extra entry holds the sine at the full period, so the last interval has a right-hand
    // neighbour: phase 0.9999 gives x = 4095.59 and reads entries 4095 and 4096.
    float v[kSize + 1];
    SineTable() {
        for (int i = 0; i <= kSize; ++i) v[i] = static_cast<float>(std::sin(2.0 * kPi * i / kSize));
    }
    // The phase must be at least 0 and below 1; the index is not checked.
    float At(double phase) const {
        const double x = phase * kSize;
        const int i = static_cast<int>(x);
        const float f = static_cast<float>(x - i);
        return v[i] + (v[i + 1] - v[i]) * f;
    }
};

const SineTable& Sine() {
    static const SineTable t;
    return t;
}

// Maps a phase from 0 up to but not including 1 to a level from -1 to 1. The square wave is the
// one shape that starts at full level.
inline float Wave(Waveform w, double phase) {
    switch (w) {
        case Waveform::sine: return Sine().At(phase);
        case Waveform::square: return phase < 0.5 ? 1.0f : -1.0f;
        case Waveform::triangle: {  // starts at 0 going up, like the sine
            double p = phase + 0.25;
            if (p >= 1.0) p -= 1.0;
            // Phase 0 gives p = 0.25 and level 0, phase 0.25 gives p = 0.5 and the peak 1, and
            // phase 0.75 wraps to p = 0 and gives -1.
            return static_cast<float>(1.0 - 4.0 * std::abs(p - 0.5));
        }
        case Waveform::saw: {  // starts at 0
            double p = phase + 0.5;
            if (p >= 1.0) p -= 1.0;
            // Rises from 0 towards 1 over the first half, drops to -1 at phase 0.5, then climbs
            // back to 0.
            return static_cast<float>(2.0 * p - 1.0);
        }
    }
    return 0.0f;
}

// Envelope of one note of `n` frames, with attack, decay and release shrunk together when the
// note is too short for them.
struct EnvelopeShape {
    // Attack, decay and release lengths in frames, the sustain level, and the note's total frames.
    // They are doubles because scaling leaves fractions.
    double a, d, r, s, n;
    EnvelopeShape(const Envelope& e, std::size_t frames) {
        const double sr = AudioSynth::kSampleRate;
        n = static_cast<double>(frames);
        a = std::max<double>(e.attack, kMinEdgeSeconds) * sr;
        d = std::max<double>(e.decay, 0.0) * sr;
        r = std::max<double>(e.release, kMinEdgeSeconds) * sr;
        s = e.sustain;
        const double sum = a + d + r;
        // Shrinks all three by the same factor so their proportions survive. With 100 frames and
        // lengths of 100, 50 and 50, k is 0.5 and they become 50, 25 and 25, leaving no sustain.
        if (sum > n && sum > 0) {
            const double k = n / sum;
            a *= k;
            d *= k;
            r *= k;
        }
        // Divided once here so that At only multiplies for each sample. A zero length gets 0, and
        // its branch in At covers no frames.
        invA = a > 0 ? 1.0 / a : 0.0;
        invD = d > 0 ? 1.0 / d : 0.0;
        invR = r > 0 ? 1.0 / r : 0.0;
    }
    double invA = 0, invD = 0, invR = 0;
    // With attack 200, decay 400, release 200, sustain 0.5 and 2000 frames: frame 100 gives 0.5,
    // frame 400 gives 0.75, frame 1000 gives 0.5 and frame 1900 gives 0.25. Frame 0 is silent.
    float At(std::size_t frame) const {
        const double i = static_cast<double>(frame);
        if (i < a) return static_cast<float>(i * invA);
        if (i < a + d) return static_cast<float>(1.0 - (1.0 - s) * (i - a) * invD);
        if (i < n - r) return static_cast<float>(s);
        return static_cast<float>(s * (n - i) * invR);
    }
};

// The waveform is a template argument so that the compiler can settle the switch in Wave once per
// shape and not for each sample.
template <Waveform W>
void RenderToneAs(float* out, std::size_t frames, float frequency, const SynthLayer& l) {
    const EnvelopeShape env(l.envelope, frames);
    // Divides by the frame count, so the note must not be empty. The sweep covers each note anew:
    // 400 Hz with a sweep of 200 passes 500 Hz halfway and ends just short of 600.
    const double sweepPerFrame = l.sweep / static_cast<double>(frames);
    // The phase is accumulated step by step, because the pitch may change at each frame and the
    // wave must continue without a jump. It restarts at 0 for each note.
    double phase = 0;
    for (std::size_t k = 0; k < frames; ++k) {
        // Added, not assigned, so that layers and the notes in them mix in the same buffer.
        out[k] += Wave(W, phase) * env.At(k) * l.volume;
        // Pitches stay below the sample rate (the parser sees to it), so one wrap suffices.
        phase += (frequency + sweepPerFrame * static_cast<double>(k)) * kInvRate;
        if (phase >= 1.0) phase -= 1.0;
    }
}

void RenderTone(std::vector<float>& mix, std::size_t begin, std::size_t end, float frequency, const SynthLayer& l) {
    float* out = mix.data() + begin;
    const std::size_t n = end - begin;
    switch (l.wave) {
        case Waveform::sine: return RenderToneAs<Waveform::sine>(out, n, frequency, l);
        case Waveform::square: return RenderToneAs<Waveform::square>(out, n, frequency, l);
        case Waveform::triangle: return RenderToneAs<Waveform::triangle>(out, n, frequency, l);
        case Waveform::saw: return RenderToneAs<Waveform::saw>(out, n, frequency, l);
    }
}

// The generator is passed by reference and runs on from note to note, so repeated hits in a layer
// do not all have the same samples.
void RenderNoise(std::vector<float>& mix, std::size_t begin, std::size_t end, Noise& noise, const SynthLayer& l) {
    const EnvelopeShape env(l.envelope, end - begin);
    // Coefficient of a one-pole low-pass filter. A cutoff at a twentieth of the sample rate gives
    // about 0.27, so each output moves 27% of the way to the new noise value. Without a cutoff it
    // is 1 and the noise passes unfiltered.
    const float a =
        l.cutoff > 0 ? static_cast<float>(1.0 - std::exp(-2.0 * kPi * l.cutoff / AudioSynth::kSampleRate)) : 1.0f;
    float y = 0;
    for (std::size_t i = begin; i < end; ++i) {
        y += a * (noise.Next() - y);
        mix[i] += y * env.At(i - begin) * l.volume;
    }
}

std::vector<float> RenderMono(const SoundDefinition& def) {
    const std::size_t frames = AudioSynth::FrameCount(def);
    std::vector<float> mix(frames, 0.0f);
    const double spb = SecondsPerBeat(def);
    const std::uint32_t seed = Fnv1a(def.name);
    for (std::size_t li = 0; li < def.layers.size(); ++li) {
        const SynthLayer& l = def.layers[li];
        // The layer index is mixed in so that two noise layers of one sound differ; identical ones
        // would merely add up to a louder copy.
        Noise noise(seed ^ static_cast<std::uint32_t>((li + 1) * 0x85EBCA6Bu));
        auto span = [&](std::size_t b, std::size_t e, float f) {
            // The renderers write without bounds checks and need at least one frame, so the span
            // is cut to the buffer and empty ones are dropped here.
            e = std::min(e, frames);
            if (b >= e) return;
            if (l.kind == SynthKind::tone) RenderTone(mix, b, e, f, l);
            else RenderNoise(mix, b, e, noise, l);
        };
        // A layer without notes lasts for the whole sound, including when other layers' notes set
        // that length.
        if (l.notes.empty()) {
            span(0, frames, l.frequency);
            continue;
        }
        double beats = 0;
        for (const SynthNote& n : l.notes) {
            // The end of one note and the start of the next come from the same running sum, so
            // there is no gap or overlap. At 120 bpm, notes of 1 and 0.5 beats cover 0 to 0.5 s
            // and 0.5 to 0.75 s.
            const std::size_t b = BeatFrame(beats, spb);
            beats += n.beats;
            // A rest has frequency 0: it moves the beat count on but adds nothing to the mix.
            if (n.frequency > 0) span(b, BeatFrame(beats, spb), n.frequency);
        }
    }
    // Clamped only after all layers are summed and scaled: two peaks of 0.8 make 1.6, which a
    // volume of 0.5 brings to 0.8 with no clipping.
    for (float& s : mix) s = std::clamp(s * def.volume, -1.0f, 1.0f);
    return mix;
}

// --- parsing ---

class Parser {
public:
    explicit Parser(std::string fileName) : r(std::move(fileName)) {}
    // Carries the error state for the whole parse. Steps below test ok() so that later checks do
    // not run on values that failed to read.
    json::StrictReader r;

    // An absent key leaves the default already in `out`.
    void OptionalFloat(const json::Value& o, const std::string& path, std::string_view key, float& out) {
        if (json::Find(o, key)) r.Read(o, path, key, out);
    }
    // With openLow the lower limit itself is refused: a bpm of 0 reports "must be above 0 and at
    // most 1000 (found 0)".
    void Range(const std::string& path, std::string_view key, float v, float lo, float hi, bool openLow = false) {
        if (!r.ok()) return;
        if (v < lo || v > hi || (openLow && v <= lo))
            r.Fail(json::StrictReader::Join(path, key), std::string("must be ") + (openLow ? "above " : "from ") +
                                                             Num(lo) + (openLow ? " and at most " : " to ") + Num(hi) +
                                                             " (found " + Num(v) + ")");
    }

    // Times are in seconds and sustain is a level. An attack or release of 0 is accepted, since
    // EnvelopeShape lifts it to the shortest edge.
    void ReadEnvelope(const json::Value& layer, const std::string& path, Envelope& e) {
        const json::Value* o = r.Object(layer, path, "envelope");
        if (!o) return;
        const std::string p = json::StrictReader::Join(path, "envelope");
        r.WarnUnknown(*o, p, {"attack", "decay", "sustain", "release"});
        r.Read(*o, p, "attack", e.attack);
        r.Read(*o, p, "decay", e.decay);
        r.Read(*o, p, "sustain", e.sustain);
        r.Read(*o, p, "release", e.release);
        Range(p, "attack", e.attack, 0, 10);
        Range(p, "decay", e.decay, 0, 10);
        Range(p, "sustain", e.sustain, 0, 1);
        Range(p, "release", e.release, 0, 10);
    }

    void ReadLayer(const json::Value& o, const std::string& path, SynthLayer& l) {
        if (!r.ExpectObject(o, path)) return;
        r.WarnUnknown(o, path, {"kind", "wave", "frequency", "notes", "sweep", "cutoff", "volume", "envelope"});
        // The kind comes first because it decides which of the other keys are allowed.
        r.ReadEnum(o, path, "kind", l.kind, SynthKindNames);
        if (!r.ok()) return;
        const bool tone = l.kind == SynthKind::tone;
        const bool hasFreq = json::Find(o, "frequency") != nullptr;
        const bool hasNotes = json::Find(o, "notes") != nullptr;
        if (tone) {
            r.ReadEnum(o, path, "wave", l.wave, WaveformNames);
            // Equal flags mean both keys are present or both are missing, so one test covers the
            // two mistakes.
            if (r.ok() && hasFreq == hasNotes)
                r.Fail(path, "a tone needs either \"frequency\" or \"notes\" (not both)");
        } else {
            if (json::Find(o, "wave")) r.Fail(json::StrictReader::Join(path, "wave"), "only tones have a wave");
            if (r.ok() && hasFreq) r.Fail(json::StrictReader::Join(path, "frequency"), "noise has no frequency");
        }
        if (hasFreq) {
            r.Read(o, path, "frequency", l.frequency);
            Range(path, "frequency", l.frequency, 0, kMaxFrequency, true);
        }
        if (hasNotes && r.ok()) {
            std::string text, why;
            r.Read(o, path, "notes", text);
            if (r.ok()) {
                // Noise may have notes too; they give it a rhythm, and ParseNotes then accepts x
                // in place of a pitch.
                if (auto notes = AudioSynth::ParseNotes(text, !tone, &why)) l.notes = std::move(*notes);
                else r.Fail(json::StrictReader::Join(path, "notes"), why);
            }
        }
        OptionalFloat(o, path, "sweep", l.sweep);
        if (json::Find(o, "cutoff")) {
            if (tone) r.Fail(json::StrictReader::Join(path, "cutoff"), "only noise has a cutoff");
            r.Read(o, path, "cutoff", l.cutoff);
            Range(path, "cutoff", l.cutoff, 0, kMaxFrequency, true);
        }
        OptionalFloat(o, path, "volume", l.volume);
        Range(path, "volume", l.volume, 0, 1);
        ReadEnvelope(o, path, l.envelope);
        if (r.ok() && tone && l.sweep != 0) {
            // The pitch must stay audible and positive through the whole sweep.
            float lowest = l.frequency;
            // Rests are left out, as their frequency of 0 would otherwise pass for the lowest
            // pitch.
            for (const SynthNote& n : l.notes)
                if (n.frequency > 0 && (lowest == 0 || n.frequency < lowest)) lowest = n.frequency;
            // The pitch moves in a straight line, so its end point is tested: 440 Hz with a sweep
            // of -440 ends at 0 and is refused, while -400 ends at 40 and passes.
            if (lowest + l.sweep <= 0 || lowest + l.sweep > kMaxFrequency)
                r.Fail(json::StrictReader::Join(path, "sweep"),
                       "takes the pitch out of range (" + Num(lowest) + " Hz + " + Num(l.sweep) + " Hz)");
        }
        // ParseNotes accepts any positive beat count, but one as small as 1e-60 becomes 0 when
        // stored as a float, so the sum can still be 0.
        if (r.ok() && !l.notes.empty() && TotalBeats(l) <= 0)
            r.Fail(json::StrictReader::Join(path, "notes"), "has no length");
    }

    // Names read so far, with the index of the sound that took each.
    std::unordered_map<std::string, std::size_t> names;

    // The name is read first so that later messages can point to the sound by name; until then
    // they use its index.
    void ReadSound(const json::Value& o, std::size_t index, SoundDefinition& d) {
        const std::string at = json::StrictReader::Index("sounds", index);
        if (!r.ExpectObject(o, at)) return;
        r.Read(o, at, "name", d.name);
        if (!r.ok()) return;
        if (d.name.empty()) return r.Fail(json::StrictReader::Join(at, "name"), "must not be empty");
        // A failed emplace leaves the earlier entry in place, so the message can give the index of
        // the first sound with this name.
        if (auto [it, fresh] = names.emplace(d.name, index); !fresh)
            return r.Fail(json::StrictReader::Join(at, "name"),
                          "\"" + d.name + "\" is already defined by sounds[" + std::to_string(it->second) + "]");
        const std::string path = "sounds[\"" + d.name + "\"]";
        r.WarnUnknown(o, path, {"name", "volume", "duration", "bpm", "layers"});
        OptionalFloat(o, path, "volume", d.volume);
        Range(path, "volume", d.volume, 0, 1);
        OptionalFloat(o, path, "bpm", d.bpm);
        // Checked only when present, because a sound without notes needs no tempo.
        if (json::Find(o, "bpm")) Range(path, "bpm", d.bpm, 0, 1000, true);
        const json::Value* layers = r.Array(o, path, "layers");
        if (!layers) return;
        const std::string lp = json::StrictReader::Join(path, "layers");
        if (layers->empty()) return r.Fail(lp, "needs at least one layer");
        d.layers.resize(layers->size());
        for (std::size_t i = 0; i < layers->size() && r.ok(); ++i)
            ReadLayer((*layers)[i], json::StrictReader::Index(lp, i), d.layers[i]);
        if (!r.ok()) return;

        // The length has exactly one source: the notes, which then need a tempo and rule out a
        // duration, or else the duration itself.
        const bool notes = HasNotes(d);
        const bool hasDuration = json::Find(o, "duration") != nullptr;
        if (notes) {
            if (d.bpm <= 0) return r.Fail(json::StrictReader::Join(path, "bpm"), "missing (the notes need a tempo)");
            if (hasDuration)
                return r.Fail(json::StrictReader::Join(path, "duration"), "not allowed: the notes give the length");
            double beats = 0;
            // Layers play together, so the longest one decides. At 120 bpm, layers of 8 and 6
            // beats give 4 seconds.
            for (const SynthLayer& l : d.layers) beats = std::max(beats, TotalBeats(l));
            const double seconds = beats * SecondsPerBeat(d);
            if (seconds > kMaxSeconds)
                return r.Fail(lp, "the notes last " + Num(seconds) + " s, more than " + Num(kMaxSeconds) + " s");
            d.duration = static_cast<float>(seconds);
        } else {
            r.Read(o, path, "duration", d.duration);
            Range(path, "duration", d.duration, 0, static_cast<float>(kMaxSeconds), true);
        }
    }
};

}  // namespace

// Accepts a letter in either case, an optional # or b, and one octave digit. In "bb3" the first b
// is the note and the second the flat.
std::optional<float> AudioSynth::NoteFrequency(std::string_view name) {
    if (name.size() < 2 || name.size() > 3) return std::nullopt;
    static constexpr int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    const char letter = name[0];
    int semi;
    if (letter >= 'A' && letter <= 'G') semi = kSemis[letter - 'A'];
    else if (letter >= 'a' && letter <= 'g') semi = kSemis[letter - 'a'];
    else return std::nullopt;
    std::size_t pos = 1;
    if (name.size() == 3) {
        if (name[1] == '#') semi += 1;
        else if (name[1] == 'b') semi -= 1;
        else return std::nullopt;
        pos = 2;
    }
    const char oct = name[pos];
    if (oct < '0' || oct > '9') return std::nullopt;
    // MIDI numbering, where A4 is 69: octave 4 gives 60 and A adds 9, so the result is 440 Hz. Cb4
    // becomes 59, the same as B3, so accidentals cross octaves correctly.
    const int midi = (oct - '0' + 1) * 12 + semi;
    return static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
}

// Splits the text into tokens of the form pitch or pitch:beats, such as "C4:1.5". A single bad
// token rejects the whole text.
std::optional<std::vector<SynthNote>> AudioSynth::ParseNotes(std::string_view text, bool noise, std::string* error) {
    std::vector<SynthNote> out;
    std::size_t i = 0;
    auto fail = [&](std::string_view token, std::string_view why) {
        if (error) *error = "bad note \"" + std::string(token) + "\": " + std::string(why);
        return std::nullopt;
    };
    while (i < text.size()) {
        // Bar lines separate tokens just as spaces do and have no effect on timing.
        if (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '|') {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != '\n' && text[j] != '|') ++j;
        const std::string_view token = text.substr(i, j - i);
        i = j;
        const std::size_t colon = token.find(':');
        // Without a colon this is the whole token, and the note keeps its default beats.
        const std::string_view pitch = token.substr(0, colon);
        SynthNote n;
        if (colon != std::string_view::npos) {
            // Copied because strtod needs a terminated string, which a view does not guarantee.
            const std::string beats(token.substr(colon + 1));
            char* end = nullptr;
            const double b = beats.empty() ? 0.0 : std::strtod(beats.c_str(), &end);
            // The end pointer catches trailing text as in "1x". The test is written as !(b > 0) so
            // that NaN fails as well, and the upper limit also rejects infinity.
            if (beats.empty() || end != beats.c_str() + beats.size() || !(b > 0) || b > 1000)
                return fail(token, "beats must be a number above 0");
            n.beats = static_cast<float>(b);
        }
        if (pitch == "R" || pitch == "r") {
            n.frequency = 0;
        } else if (noise) {
            if (pitch != "x" && !NoteFrequency(pitch)) return fail(token, "expected x, R or a pitch such as C4");
            // Any value above 0 will do: it tells RenderMono that this is a hit and not a rest. A
            // pitch written for noise is checked but not kept.
            n.frequency = 1;
        } else if (auto f = NoteFrequency(pitch)) {
            n.frequency = *f;
        } else {
            return fail(token, "expected a pitch such as C4, F#5, Bb3, or R for a rest");
        }
        out.push_back(n);
    }
    // Reached for empty text and for text made up only of separators.
    if (out.empty()) {
        if (error) *error = "no notes";
        return std::nullopt;
    }
    return out;
}

std::optional<std::vector<SoundDefinition>> AudioSynth::Parse(std::string_view text, std::string_view fileName,
                                                              std::string* error) {
    // Braces are needed: with parentheses the line would declare a function.
    Parser p{std::string(fileName)};
    std::vector<SoundDefinition> out;
    if (const auto doc = json::ParseAsset(text, p.r)) {
        p.r.WarnUnknown(*doc, "", {"sounds"});
        if (const json::Value* sounds = p.r.Array(*doc, "", "sounds")) {
            p.r.NotEmpty("", "sounds", sounds->size());
            out.reserve(sounds->size());
            for (std::size_t i = 0; i < sounds->size() && p.r.ok(); ++i) {
                SoundDefinition d;
                p.ReadSound((*sounds)[i], i, d);
                // Only complete sounds are stored, and the loop ends at the first failure.
                if (p.r.ok()) out.push_back(std::move(d));
            }
        }
    }
    // On failure the sounds read so far are discarded, so callers get the full list or none of it.
    if (!p.r.ok()) {
        if (error) *error = p.r.error();
        return std::nullopt;
    }
    return out;
}

// Sets the size of RenderMono's buffer. With notes it counts from beats and not from the duration,
// which was rounded to float; layers without notes have no say in the length.
std::size_t AudioSynth::FrameCount(const SoundDefinition& def) {
    if (!HasNotes(def)) return static_cast<std::size_t>(std::llround(static_cast<double>(def.duration) * kSampleRate));
    std::size_t frames = 0;
    for (const SynthLayer& l : def.layers)
        if (!l.notes.empty()) frames = std::max(frames, BeatFrame(TotalBeats(l), SecondsPerBeat(def)));
    return frames;
}

std::vector<float> AudioSynth::RenderFloat(const SoundDefinition& def, int channels) {
    std::vector<float> mono = RenderMono(def);
    if (channels <= 1) return mono;
    std::vector<float> out(mono.size() * static_cast<std::size_t>(channels));
    // Samples are interleaved: in stereo, frame 3 fills positions 6 and 7.
    for (std::size_t i = 0; i < mono.size(); ++i)
        for (int c = 0; c < channels; ++c) out[i * channels + c] = mono[i];
    return out;
}

std::vector<std::int16_t> AudioSynth::ToPcm16(const std::vector<float>& mono, int channels) {
    channels = std::max(channels, 1);
    std::vector<std::int16_t> out(mono.size() * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < mono.size(); ++i) {
        // Clamped before scaling so that the result fits 16 bits. Both signs use 32767, so -1
        // becomes -32767, and 0.5 gives 16383.5, which rounds to 16384.
        const auto s = static_cast<std::int16_t>(std::lround(std::clamp(mono[i], -1.0f, 1.0f) * 32767.0f));
        for (int c = 0; c < channels; ++c) out[i * channels + c] = s;
    }
    return out;
}

std::vector<std::int16_t> AudioSynth::Render16(const SoundDefinition& def, int channels) {
    return ToPcm16(RenderMono(def), channels);
}

}  // namespace engine
