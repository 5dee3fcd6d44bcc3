/*
 * Checks sound from its JSON definition to the voices a backend is asked to play: parsing,
 * synthesis into samples, the named clip library and playback through a controller. The synthesis
 * tests parse a short text and measure the rendered samples. The library tests work on AudioClips,
 * whose contents outlive a single test and are therefore cleared before and after it. The playback
 * tests put a silent backend in place first, then give orders to a controller, step frames and
 * read the backend's record of voices to see what happened.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/AudioClip.h"
#include "platform/AudioManager.h"
#include "platform/AudioSynth.h"
#include "platform/GameObject.h"
#include "platform/Json.h"
#include "platform/Resources.h"
#include "platform/Time.h"

using namespace engine;

namespace {

constexpr int kRate = AudioSynth::kSampleRate;

// Wraps one sound object in the "sounds" array the parser expects. A failed parse is recorded with
// the parser's message and gives a default definition, because a fatal ASSERT cannot be used in a
// function that returns a value.
SoundDefinition ParseOne(const std::string& soundJson) {
    std::string err;
    auto defs = AudioSynth::Parse("{\"sounds\":[" + soundJson + "]}", "test.json", &err);
    EXPECT_TRUE(defs) << err;
    if (!defs || defs->empty()) return {};
    return defs->front();
}

// Counts sign changes between neighbours within [from, to), so to must not exceed the size. Zero
// counts as not negative: 0.5, 0, -0.5 is one crossing, not two. The pair that straddles two
// adjacent ranges belongs to neither, which can lose one crossing.
int ZeroCrossings(const std::vector<float>& s, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
    return n;
}

// The envelope holds full level throughout (no attack, decay or release, sustain 1), so pitch and
// peak can be measured without its shape getting in the way.
const char* kSine1k =
    R"({"name":"sine","duration":0.5,"layers":[{"kind":"tone","wave":"sine","frequency":1000,
        "envelope":{"attack":0,"decay":0,"sustain":1,"release":0}}]})";

}  // namespace

// --- synthesis ---

TEST(AudioSynth, NoteNamesGiveEqualTemperedPitches) {
    EXPECT_NEAR(*AudioSynth::NoteFrequency("A4"), 440.0f, 0.01f);
    // C4 lies nine semitones below A4: 440 * 2^(-9/12) = 261.63.
    EXPECT_NEAR(*AudioSynth::NoteFrequency("C4"), 261.63f, 0.01f);
    EXPECT_NEAR(*AudioSynth::NoteFrequency("A5"), 880.0f, 0.01f);
    EXPECT_FLOAT_EQ(*AudioSynth::NoteFrequency("A#4"), *AudioSynth::NoteFrequency("Bb4"));
    // The octave number changes at C, so flattening C4 has to cross into octave 3. Wrapping inside
    // the octave would give B4, twice the pitch.
    EXPECT_FLOAT_EQ(*AudioSynth::NoteFrequency("Cb4"), *AudioSynth::NoteFrequency("B3"));
    // In turn: nothing at all, a letter outside A to G, no octave, an accidental without an
    // octave, two digits, an unknown accidental, and the parts in the wrong order. Each gives an
    // empty result, not a nearest guess.
    for (const char* bad : {"", "H4", "A", "A#", "A10", "Ax4", "4A"}) EXPECT_FALSE(AudioSynth::NoteFrequency(bad)) << bad;
}

TEST(AudioSynth, LengthComesFromDurationOrFromTheNotes) {
    // A note lasts one beat unless a count follows the colon, so "C4 D4:2 R" is 1 + 2 + 1 = 4
    // beats. In the third case a beat is one second: the noise notes take 1.5 + 1.5 = 3 s against
    // 0.5 s for the saw, hence 3 * kRate.
    struct Case {
        const char* sound;
        std::size_t frames;
    } cases[] = {
        {kSine1k, kRate / 2},
        // 4 beats at 120 bpm: 2 s, the rest counting.
        {R"({"name":"n","bpm":120,"layers":[{"kind":"tone","wave":"square","notes":"C4 D4:2 R",
             "envelope":{"attack":0.01,"decay":0,"sustain":1,"release":0.01}}]})",
         2 * kRate},
        // The longest layer sets the length; a layer without notes lasts all of it.
        {R"({"name":"l","bpm":60,"layers":[
             {"kind":"tone","wave":"saw","notes":"C4:0.5","envelope":{"attack":0,"decay":0,"sustain":1,"release":0}},
             {"kind":"noise","notes":"x:1.5 R:1.5","envelope":{"attack":0,"decay":0,"sustain":1,"release":0}},
             {"kind":"tone","wave":"sine","frequency":100,"envelope":{"attack":0,"decay":0,"sustain":1,"release":0}}]})",
         3 * kRate},
    };
    for (const Case& c : cases) {
        const SoundDefinition d = ParseOne(c.sound);
        EXPECT_EQ(AudioSynth::FrameCount(d), c.frames) << c.sound;
        EXPECT_EQ(AudioSynth::RenderFloat(d, 1).size(), c.frames);
        // A frame holds one sample per channel, so stereo doubles the sample count while the frame
        // count and the length in seconds stay the same.
        EXPECT_EQ(AudioSynth::Render16(d, 2).size(), 2 * c.frames);
        EXPECT_NEAR(AudioClip(d).length(), static_cast<float>(c.frames) / kRate, 1e-6);
    }
}

TEST(AudioSynth, ToneHasItsPitchAndSweepMovesIt) {
    const auto s = AudioSynth::RenderFloat(ParseOne(kSine1k));
    // 1000 Hz: two zero crossings per period.
    EXPECT_NEAR(ZeroCrossings(s, 0, s.size()), 1000, 3);
    // Samples need not land exactly on the crest, so the lower bound leaves a little room. The
    // upper bound leaves none, since anything above 1 would not fit the 16-bit range after
    // scaling.
    const float peak = *std::max_element(s.begin(), s.end());
    EXPECT_GT(peak, 0.99f);
    EXPECT_LE(peak, 1.0f);

    // The sweep is the change in Hz over the whole sound, and it must be linear in time. At an
    // average of 300 Hz, half a second holds 150 periods or 300 crossings. A pitch rising by a
    // constant ratio from 200 to 600 Hz would give about 267 there and fail.
    const auto swept = AudioSynth::RenderFloat(ParseOne(
        R"({"name":"up","duration":1,"layers":[{"kind":"tone","wave":"triangle","frequency":200,"sweep":400,
            "envelope":{"attack":0,"decay":0,"sustain":1,"release":0}}]})"));
    // 200 -> 600 Hz: the first half averages 300 Hz, the second 500 Hz.
    EXPECT_NEAR(ZeroCrossings(swept, 0, kRate / 2), 300, 4);
    EXPECT_NEAR(ZeroCrossings(swept, kRate / 2, kRate), 500, 4);
}

TEST(AudioSynth, RenderingIsDeterministicAndStereoRepeatsMono) {
    const SoundDefinition d = ParseOne(
        R"({"name":"mix","bpm":240,"layers":[
            {"kind":"noise","cutoff":3000,"notes":"x R x:2","envelope":{"attack":0.01,"decay":0.05,"sustain":0.5,"release":0.05}},
            {"kind":"tone","wave":"square","notes":"E5 G5 C6:2","envelope":{"attack":0.005,"decay":0,"sustain":0.8,"release":0.02}}]})");
    const auto a = AudioSynth::RenderFloat(d, 1);
    // Equality is exact, so the noise has to start from the same state on each render. A generator
    // that ran on from one render to the next would fail here.
    EXPECT_EQ(a, AudioSynth::RenderFloat(d, 1));
    const auto st = AudioSynth::RenderFloat(d, 2);
    ASSERT_EQ(st.size(), 2 * a.size());
    // Stereo samples are interleaved: frame i sits at 2i and 2i + 1, both equal to the mono
    // sample. The stride of 997 takes a thin spread of frames over the whole sound.
    for (std::size_t i = 0; i < a.size(); i += 997) {
        EXPECT_EQ(st[2 * i], a[i]);
        EXPECT_EQ(st[2 * i + 1], a[i]);
    }
    const auto pcm = AudioSynth::Render16(d, 1);
    // One unit of tolerance accepts either rounding or truncation to an integer.
    for (std::size_t i = 0; i < a.size(); i += 997) EXPECT_NEAR(pcm[i], a[i] * 32767.0f, 1.0f);

    // Noise is seeded by the sound's name: another name, other noise.
    SoundDefinition other = d;
    // Nothing but the name differs, so a change in the samples can come only from the seed.
    other.name = "mix2";
    EXPECT_NE(a, AudioSynth::RenderFloat(other, 1));
}

TEST(AudioSynth, NotesStartAndEndInSilence) {
    // A square wave jumps to full level at once; the edges must still ramp from and to 0.
    const auto s = AudioSynth::RenderFloat(ParseOne(
        R"({"name":"sq","bpm":120,"layers":[{"kind":"tone","wave":"square","notes":"C5 R E5",
            "envelope":{"attack":0,"decay":0,"sustain":1,"release":0}}]})"));
    // At 120 bpm a beat is half a second: C5 fills the first, the rest the second and E5 the
    // third. Notes therefore start at 0 and 2 * beat, and end at beat and 3 * beat.
    const std::size_t beat = kRate / 2;
    for (std::size_t edge : {std::size_t{0}, 2 * beat}) {
        EXPECT_LT(std::abs(s[edge]), 0.02f);
        // Eight samples in, the level must still be low. A straight ramp to 1 would have to last
        // more than 80 samples to pass, even though the envelope asks for an attack of 0.
        EXPECT_LT(std::abs(s[edge + 8]), 0.1f);
    }
    for (std::size_t edge : {beat, 3 * beat}) EXPECT_LT(std::abs(s[edge - 1]), 0.02f);
    // By the middle of the note the ramp must be over, so that it softens the edges without
    // lowering the note itself.
    EXPECT_GT(std::abs(s[beat / 2]), 0.9f);
    EXPECT_EQ(s[beat + beat / 2], 0.0f);  // the rest
}

TEST(AudioSynth, MalformedDefinitionsNameTheFileAndTheEntry) {
    const std::string env = R"("envelope":{"attack":0,"decay":0,"sustain":1,"release":0})";
    // The fields go straight in front of "layers", so they must be empty or end with their own
    // comma.
    auto sound = [&](const std::string& fields, const std::string& layer) {
        return "{\"sounds\":[{\"name\":\"a\"," + fields + "\"layers\":[" + layer + "]}]}";
    };
    // A valid layer, for the cases where the fault lies in the sound's own fields.
    const std::string sine = R"({"kind":"tone","wave":"sine","frequency":440,)" + env + "}";
    struct Case {
        // Some faults show only after arithmetic: 100 beats at 1 bpm last 6000 s, and a sweep of
        // -500 from 440 Hz ends at -60 Hz. The value 1e39 is a valid JSON number but exceeds the
        // largest float, about 3.4e38, so it must be refused as not finite.
        std::string text;
        // A part of the message that must appear, not the whole of it. Faults in a name are placed
        // by index, as in sounds[0], and faults in a sound's fields by its name, as in
        // sounds["a"]. The deeply nested text at the end is placed by index although its sound has
        // a name.
        std::string error;
    } cases[] = {
        {"{\"sounds\":[", "sounds.json: not valid JSON"},
        {"[]", "sounds.json: expected an object at the top level"},
        {"{}", "sounds.json: sounds: missing"},
        {"{\"sounds\":[{\"duration\":1}]}", "sounds.json: sounds[0].name: missing"},
        {"{\"sounds\":[{\"name\":\"\"}]}", "sounds[0].name: must not be empty"},
        {"{\"sounds\":[{\"name\":\"a\",\"duration\":1,\"layers\":[" + sine + "]},{\"name\":\"a\"}]}",
         "sounds[1].name: \"a\" is already defined by sounds[0]"},
        {sound("\"duration\":1,", R"({"kind":"tone","wave":"sinus","frequency":440,)" + env + "}"),
         "sounds[\"a\"].layers[0].wave: expected one of sine, square, triangle, saw (found \"sinus\")"},
        {sound("\"duration\":1,", R"({"kind":"chord",)" + env + "}"), "sounds[\"a\"].layers[0].kind: expected one of tone, noise"},
        {sound("\"duration\":1,", R"({"kind":"tone","wave":"sine",)" + env + "}"),
         "sounds[\"a\"].layers[0]: a tone needs either \"frequency\" or \"notes\""},
        {sound("\"duration\":1,", R"({"kind":"tone","wave":"sine","frequency":"440",)" + env + "}"),
         "sounds[\"a\"].layers[0].frequency: expected a number (found a string)"},
        {sound("\"duration\":1,", R"({"kind":"tone","wave":"sine","frequency":-5,)" + env + "}"),
         "sounds[\"a\"].layers[0].frequency: must be above 0"},
        {sound("\"bpm\":120,", R"({"kind":"tone","wave":"sine","notes":"C4 H4",)" + env + "}"),
         "sounds[\"a\"].layers[0].notes: bad note \"H4\""},
        {sound("\"bpm\":120,", R"({"kind":"tone","wave":"sine","notes":"C4:0",)" + env + "}"),
         "sounds[\"a\"].layers[0].notes: bad note \"C4:0\""},
        {sound("", R"({"kind":"tone","wave":"sine","notes":"C4",)" + env + "}"), "sounds[\"a\"].bpm: missing"},
        {sound("\"bpm\":120,\"duration\":2,", R"({"kind":"tone","wave":"sine","notes":"C4",)" + env + "}"),
         "sounds[\"a\"].duration: not allowed"},
        {sound("", sine), "sounds[\"a\"].duration: missing"},
        {sound("\"duration\":0,", sine), "sounds[\"a\"].duration: must be above 0"},
        {sound("\"duration\":600,", sine), "sounds[\"a\"].duration: must be above 0 and at most 60"},
        {sound("\"bpm\":1,", R"({"kind":"tone","wave":"sine","notes":"C4:100",)" + env + "}"), "more than 60 s"},
        {sound("\"duration\":1,", R"({"kind":"tone","wave":"sine","frequency":440})"),
         "sounds[\"a\"].layers[0].envelope: missing"},
        {sound("\"duration\":1,", R"({"kind":"tone","wave":"sine","frequency":440,
               "envelope":{"attack":0,"decay":0,"sustain":1.5,"release":0}})"),
         "sounds[\"a\"].layers[0].envelope.sustain: must be from 0 to 1"},
        {sound("\"duration\":1,", R"({"kind":"tone","wave":"sine","frequency":440,"sweep":-500,)" + env + "}"),
         "sounds[\"a\"].layers[0].sweep: takes the pitch out of range"},
        {sound("\"duration\":1,", R"({"kind":"tone","wave":"sine","frequency":440,"cutoff":500,)" + env + "}"),
         "sounds[\"a\"].layers[0].cutoff: only noise has a cutoff"},
        {sound("\"duration\":1,", R"({"kind":"noise","wave":"sine",)" + env + "}"), "sounds[\"a\"].layers[0].wave: only tones"},
        {sound("\"duration\":1,\"volume\":2,", sine), "sounds[\"a\"].volume: must be from 0 to 1"},
        {"{\"sounds\":[{\"name\":\"a\",\"duration\":1,\"layers\":[]}]}", "sounds[\"a\"].layers: needs at least one layer"},
        {"{\"sounds\":[]}", "sounds.json: sounds: must not be empty"},
        {sound("\"duration\":1,", R"({"kind":"tone","wave":"sine","frequency":440,
               "envelope":{"attack":-1,"decay":0,"sustain":1,"release":0}})"),
         "sounds[\"a\"].layers[0].envelope.attack: must be from 0 to 10"},
        {sound("\"duration\":1e39,", sine), "sounds[\"a\"].duration: expected a finite number"},
        {sound("\"duration\":1,", R"({"kind":"tone","wave":"sine","frequency":440,"sweep":1e39,)" + env + "}"),
         "sounds[\"a\"].layers[0].sweep: expected a finite number"},
        {"{\"sounds\":[{\"name\":\"a\",\"duration\":1,\"layers\":[" + std::string(100, '[') + std::string(100, ']') + "]}]}",
         "sounds.json: sounds[0].layers[0][0]"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_FALSE(AudioSynth::Parse(c.text, "sounds.json", &err)) << c.text;
        // rfind with a start of 0 can match only at the beginning, so this requires the file name
        // to come first in the message.
        EXPECT_EQ(err.rfind("sounds.json: ", 0), 0u) << err;
        EXPECT_NE(err.find(c.error), std::string::npos) << "wanted: " << c.error << "\n   got: " << err;
    }
}

// --- the shipped definitions and the clip library ---

class AudioClipsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        // The library is static, so clips loaded by an earlier test would otherwise still be
        // found.
        AudioClips::Clear();
    }
    void TearDown() override { AudioClips::Clear(); }
};

TEST_F(AudioClipsTest, ShippedFileDefinesEverySoundTheGamePlays) {
    std::string err;
    ASSERT_TRUE(AudioClips::Load(&err)) << err;
    std::vector<std::string> names = {
        // framework and hospital
        "default-click", "music-main", "cash-collect", "cash-pay", "unlock", "levelup", "heal", "not-enough-cash",
        "bucket",
        // dentist game
        "Music", "ButtonClick", "CharacterSelected", "SmallClockSound", "PressurePumpSound", "SnowShowelSound",
        "BigParticle", "SmallParticle", "FruitInBlenderSound", "WrongFruitInBlenderSound", "WrongFruitBlenderedSound",
        "BoneMatchedSound", "WoundStichedSound", "BlanketSound", "ThermometerSound"};
    // ...and whatever the framework settings register.
    if (auto text = Resources::LoadText("settings/Wren/GameMainSettings.json"))
        if (auto doc = json::Parse(*text)) {
            // The settings only add names. A missing file, a missing key or an entry that is not a
            // string is passed over and does not fail the test.
            for (const char* key : {"musicClips", "effectClips"})
                if (const json::Value* a = json::GetArray(*doc, key))
                    for (const auto& v : *a)
                        if (auto s = json::AsString(v)) names.push_back(*s);
            if (auto s = json::GetString(*doc, "buttonGlobalSound"); s && !s->empty()) names.push_back(*s);
        }
    for (const std::string& n : names) {
        AudioClipPtr c = AudioClips::Find(n);
        // Fatal, because the clip is dereferenced on the next line.
        ASSERT_TRUE(c) << "no sound \"" << n << "\"";
        EXPECT_GT(c->length(), 0.0f) << n;
    }
    // Goes over the whole library, so clips not named in the list above are rendered and measured
    // too.
    for (const AudioClipPtr& c : AudioClips::All()) {
        const auto& s = c->samples();
        ASSERT_EQ(s.size(), c->samplesCount()) << c->name();
        float peak = 0;
        for (float v : s) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.05f) << c->name() << " is (nearly) silent";
        EXPECT_LE(peak, 1.0f) << c->name();
        // Every clip begins and ends at silence, so the looping tunes wrap without a click.
        EXPECT_LT(std::abs(s.front()), 0.01f) << c->name();
        EXPECT_LT(std::abs(s.back()), 0.01f) << c->name();
    }
    // The tunes are short loops of a few seconds.
    for (const char* tune : {"music-main", "Music"}) {
        AudioClipPtr c = AudioClips::Find(tune);
        EXPECT_GE(c->length(), 4.0f) << tune;
        EXPECT_LE(c->length(), 12.0f) << tune;
    }
}

TEST_F(AudioClipsTest, ClipsRenderOnFirstUseAndABadFileKeepsWhatWasLoaded) {
    const std::string good = std::string("{\"sounds\":[") + kSine1k + "]}";
    ASSERT_TRUE(AudioClips::LoadFromText(good, "a.json"));
    AudioClipPtr c = AudioClips::Find("sine");
    ASSERT_TRUE(c);
    // Finding a clip must not render it; asking for its samples below does.
    EXPECT_FALSE(c->rendered());
    EXPECT_EQ(c->samplesCount(), static_cast<std::size_t>(kRate / 2));
    EXPECT_EQ(c->samples().size(), c->samplesCount());
    EXPECT_TRUE(c->rendered());
    EXPECT_FALSE(AudioClips::Find("missing"));

    std::string err;
    // The second load fails, and the lookup of "sine" after it shows that the library was not
    // emptied on the way. New definitions may replace the old ones only once the whole text has
    // parsed.
    EXPECT_FALSE(AudioClips::LoadFromText("{\"sounds\":[{}]}", "b.json", &err));
    EXPECT_NE(err.find("b.json: sounds[0].name: missing"), std::string::npos) << err;
    EXPECT_TRUE(AudioClips::Find("sine"));
}

// --- playback ---

class AudioPlayback : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto b = std::make_unique<SilentAudioBackend>();
        // Taken before the move, which hands ownership to AudioController. The raw pointer may be
        // used only while that backend is installed.
        backend = b.get();
        AudioController::SetBackend(std::move(b));
        controller = GameObject::Create("AudioController")->AddComponent<AudioController>();
        AudioCategory* fx = controller->GetOrCreateCategory("fx");
        // An item is a name, a loop mode and a list of sub-items, each holding a clip. The lengths
        // matter to the waits in the tests: "blip" ends by itself after 0.25 s, while "hum"
        // repeats its 0.1 s until stopped.
        fx->AddItem({"blip", AudioLoop::none, {{Clip("blip", 0.25f)}}});
        fx->AddItem({"hum", AudioLoop::loopSubItem, {{Clip("hum", 0.1f)}}});
        fx->AddItem({"empty", AudioLoop::none, {}});
        AudioCategory* music = controller->GetOrCreateCategory("music");
        music->AddItem({"tuneA", AudioLoop::loopSubItem, {{Clip("a", 2.0f)}}});
        music->AddItem({"tuneB", AudioLoop::loopSubItem, {{Clip("b", 2.0f)}}});
    }
    // The base goes first, so that anything it takes down can still reach the backend. Swapping
    // the two would pull the backend away from under sounds still playing.
    void TearDown() override {
        EngineTest::TearDown();
        AudioController::SetBackend(nullptr);
    }
    static AudioClipPtr Clip(const std::string& name, float seconds) {
        // The constant samples are never listened to; only their number counts, and the cast
        // rounds it down.
        return AudioClip::FromSamples(name, std::vector<float>(static_cast<std::size_t>(seconds * kRate), 0.1f));
    }
    // Takes a frame as 1/60 s and rounds up, so a wait is not cut short: 0.25 s is 15 frames.
    static void Seconds(float s) { Frames(static_cast<int>(std::ceil(s * 60.0f))); }

    SilentAudioBackend* backend = nullptr;
    AudioController* controller = nullptr;
};

TEST_F(AudioPlayback, OneShotPlaysOutAndGoes) {
    // An ObjectRef reads as empty once its object is destroyed, which lets the test ask about it
    // afterwards. A raw pointer would dangle.
    ObjectRef<AudioObject> o = controller->Play("blip", 0.5f);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->isPlaying());
    EXPECT_FALSE(o->loops());
    const auto* v = backend->Last("blip");
    ASSERT_TRUE(v);
    EXPECT_FLOAT_EQ(v->volume, 0.5f);
    EXPECT_FALSE(v->loop);
    EXPECT_NEAR(v->duration, 0.25, 1e-6);
    Seconds(0.2f);
    EXPECT_TRUE(o->isPlaying());
    // Brings the total to 0.3 s, past the clip's 0.25 s.
    Seconds(0.1f);
    EXPECT_FALSE(o);  // played out: the object is gone
    // The backend keeps the voice on record after the object that started it has gone.
    EXPECT_TRUE(backend->Last("blip")->finished);
    EXPECT_TRUE(controller->Playing().empty());
}

// A world reset frees the controller (a persistent one too) without its destruction hook; the
// frames after it, in a new world whose objects take the freed memory, step only live controllers
// (the sanitized suite reads a freed one as a fault).
TEST_F(AudioPlayback, AResetWorldLeavesNoControllerBehindToStep) {
    GameObject::DontDestroyOnLoad(controller->gameObject());
    // A looping sound is still running when the world is reset, so the controller is freed in the
    // middle of its work.
    controller->Play("hum", 1.0f);
    Frames(2);
    engine::Engine::ResetWorld();
    for (int i = 0; i < 64; ++i) GameObject::Create("Filler" + std::to_string(i))->AddComponent<AudioController>();
    Frames(3);
    auto* fresh = GameObject::Create("AudioController")->AddComponent<AudioController>();
    fresh->GetOrCreateCategory("fx")->AddItem({"blip", AudioLoop::none, {{Clip("blip", 0.25f)}}});
    ObjectRef<AudioObject> o = fresh->Play("blip", 1.0f);
    ASSERT_TRUE(o);
    Seconds(0.4f);
    EXPECT_FALSE(o) << "the new controller still steps its sounds";
}

TEST_F(AudioPlayback, SoundsRunOnRealTimeWhileGameTimeStands) {
    // Scaled time stands still from here on, so the sound can end only if it is stepped by
    // unscaled time.
    Time::set_timeScale(0);
    ObjectRef<AudioObject> o = controller->Play("blip");
    Seconds(0.3f);
    EXPECT_FALSE(o);
}

TEST_F(AudioPlayback, UnknownOrEmptyItemsPlayNothing) {
    EXPECT_EQ(controller->Play("nope"), nullptr);
    // This item exists but has no sub-item to take a clip from, so it is treated like an unknown
    // name.
    EXPECT_EQ(controller->Play("empty"), nullptr);
    EXPECT_EQ(controller->PlayMusic("nope"), nullptr);
    // Finished voices stay on record for a while, so an empty list means that none was started,
    // even briefly.
    EXPECT_TRUE(backend->voices().empty());
}

TEST_F(AudioPlayback, LoopsUntilStoppedThenFadesOut) {
    ObjectRef<AudioObject> a = controller->Play("hum");
    ObjectRef<AudioObject> b = controller->Play("hum");
    Seconds(1.0f);  // ten lengths of the clip
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->isPlaying());
    ObjectRef<AudioObject> other = controller->Play("blip");
    // Returns how many objects it stopped: both hums, but not the blip.
    EXPECT_EQ(controller->Stop("hum", 0.1f), 2);
    EXPECT_TRUE(other->isPlaying());
    // An object counts as not playing as soon as its fade begins, yet it lives on until the fade
    // ends. That is why its voice can still be looked up below.
    EXPECT_FALSE(a->isPlaying());
    const auto* v = backend->Find(a->voice());
    EXPECT_TRUE(v->stopped);
    EXPECT_FLOAT_EQ(v->fadeOut, 0.1f);
    EXPECT_FALSE(v->finished);  // still fading
    Seconds(0.15f);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(controller->Stop("hum", 0.1f), 0);
}

TEST_F(AudioPlayback, MusicReplacesMusicAndTheSameTuneKeepsRunning) {
    ObjectRef<AudioObject> a = controller->PlayMusic("tuneA");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->loops());
    EXPECT_EQ(controller->currentMusic(), a.get());
    Seconds(3.0f);  // longer than the clip: it loops
    EXPECT_TRUE(a->isPlaying());
    // Asking for the tune already running returns the same object and changes only its volume. The
    // start count of 1 shows that it was not begun again.
    EXPECT_EQ(controller->PlayMusic("tuneA", 0.4f), a.get());
    EXPECT_EQ(backend->StartCount("tuneA"), 1);
    EXPECT_FLOAT_EQ(backend->Last("tuneA")->volume, 0.4f);

    ObjectRef<AudioObject> b = controller->PlayMusic("tuneB");
    // The old tune ends within the call, with no frame stepped and no fade. Its object goes one
    // frame later.
    EXPECT_TRUE(backend->Last("tuneA")->finished);
    EXPECT_EQ(controller->currentMusic(), b.get());
    // The new tune takes the default volume, not the 0.4 set on the one before it.
    EXPECT_FLOAT_EQ(b->volume(), 1.0f);
    EXPECT_TRUE(backend->Last("tuneB")->music);
    Frames(1);
    EXPECT_FALSE(a);
}

TEST_F(AudioPlayback, MuteSilencesEveryVoiceAndUnmuteRestoresTheirVolumes) {
    AudioObject* m = controller->PlayMusic("tuneA", 0.7f);
    AudioObject* h = controller->Play("hum", 0.3f);
    controller->set_muted(true);
    EXPECT_FLOAT_EQ(backend->Find(m->voice())->volume, 0.0f);
    EXPECT_FLOAT_EQ(backend->Find(h->voice())->volume, 0.0f);
    AudioObject* late = controller->Play("blip", 0.9f);  // starts muted
    EXPECT_FLOAT_EQ(backend->Find(late->voice())->volume, 0.0f);
    // A volume set while muted is remembered but not passed to the voice. Unmuting then gives 0.6,
    // not the 0.3 it started with.
    h->set_volume(0.6f);
    EXPECT_FLOAT_EQ(backend->Find(h->voice())->volume, 0.0f);
    EXPECT_TRUE(h->isPlaying());
    controller->set_muted(false);
    EXPECT_FLOAT_EQ(backend->Find(m->voice())->volume, 0.7f);
    EXPECT_FLOAT_EQ(backend->Find(h->voice())->volume, 0.6f);
}

TEST_F(AudioPlayback, DisabledMusicPausesAndResumesTheSameTune) {
    ObjectRef<AudioObject> a = controller->PlayMusic("tuneA");
    Seconds(0.5f);
    controller->set_musicEnabled(false);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(backend->Last("tuneA")->paused);
    Seconds(5.0f);
    // A paused tune must not be taken for one that has played out, or there would be nothing left
    // to resume.
    ASSERT_TRUE(a);
    controller->set_musicEnabled(true);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_EQ(backend->StartCount("tuneA"), 1);
    // 0.5 s played before the pause; counting the 5 s of pause would give 5.5.
    EXPECT_NEAR(backend->Last("tuneA")->elapsed, 0.5, 0.05);  // paused time does not count

    // Music asked for while disabled waits for enable.
    controller->set_musicEnabled(false);
    ObjectRef<AudioObject> b = controller->PlayMusic("tuneB");
    // The object exists before it has a voice. It must survive the wait below without being swept
    // away as finished.
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->isPlaying());
    EXPECT_EQ(backend->StartCount("tuneB"), 0);
    Seconds(1.0f);
    ASSERT_TRUE(b);
    controller->set_musicEnabled(true);
    EXPECT_TRUE(b->isPlaying());
    EXPECT_EQ(backend->StartCount("tuneB"), 1);
    // The waiting tune replaced the paused one, so enabling music does not bring the first back.
    EXPECT_FALSE(a);
}

TEST_F(AudioPlayback, DestroyStopsAtOnce) {
    ObjectRef<AudioObject> o = controller->Play("hum");
    // Copied now, because the object is gone after the next frame while the id can still be looked
    // up.
    const VoiceId v = o->voice();
    o->Destroy();
    // The object can still be read here: Destroy silences the voice at once, but the object itself
    // goes with the next frame.
    EXPECT_FALSE(o->isPlaying());
    EXPECT_TRUE(backend->Find(v)->finished);
    Frames(1);
    EXPECT_FALSE(o);
    // Destroying the object by other means (its scene going) stops the voice as well.
    ObjectRef<AudioObject> p = controller->Play("hum");
    // This bypasses AudioObject::Destroy, so stopping the voice has to hang on the object's
    // destruction as well.
    GameObject::Destroy(p->gameObject());
    Frames(1);
    EXPECT_TRUE(backend->Last("hum")->finished);
}

TEST_F(AudioPlayback, SubItemsPlayInTurn) {
    // The category already exists from SetUp, so this adds to it. With two sub-items the third
    // play wraps round to the first.
    controller->GetOrCreateCategory("fx")->AddItem({"step", AudioLoop::none, {{Clip("s1", 0.1f)}, {Clip("s2", 0.1f)}}});
    for (int i = 0; i < 3; ++i) controller->Play("step");
    ASSERT_EQ(backend->voices().size(), 3u);
    EXPECT_EQ(backend->voices()[0].clip, "s1");
    EXPECT_EQ(backend->voices()[1].clip, "s2");
    EXPECT_EQ(backend->voices()[2].clip, "s1");
}

// A day of headless play starts tens of thousands of voices: the silent device keeps the ones still
// sounding and a bounded tail of finished ones, and every id it handed out keeps its meaning.
TEST(SilentAudio, TheHistoryStaysBoundedAndKeepsEveryVoiceStillSounding) {
    SilentAudioBackend b;
    const auto blip = AudioClip::FromSamples("blip", std::vector<float>(441, 0.1f));
    VoiceRequest music{blip, "music", 1.0f, true, true};
    // Started first, this is the oldest voice, and the first to go if the history were trimmed by
    // age alone.
    const VoiceId loop = b.StartVoice(music);
    VoiceId first = 0, last = 0;
    for (int i = 0; i < 5000; ++i) {
        const VoiceId id = b.StartVoice({blip, "blip"});
        if (i == 0) first = id;
        last = id;
        b.Advance(0.05);  // longer than the clip: each blip is over before the next starts
    }
    // 5001 voices have been started by now, so the bound holds only if finished ones are dropped
    // along the way.
    EXPECT_LE(b.voices().size(), SilentAudioBackend::kHistory);
    ASSERT_NE(b.Find(loop), nullptr) << "a looping voice is never forgotten";
    EXPECT_FALSE(b.VoiceFinished(loop));
    EXPECT_TRUE(b.VoiceFinished(first)) << "a forgotten voice reads as finished";
    ASSERT_NE(b.Find(last), nullptr);
    // Dropping old voices shifts the rest, so an id must be matched against the voice's own id and
    // not used as a position.
    EXPECT_EQ(b.Find(last)->id, last);
    // With a fade of 0 the voice is finished at once, without another Advance.
    b.StopVoice(loop, 0.0f);
    EXPECT_TRUE(b.VoiceFinished(loop));
    EXPECT_EQ(b.Last("blip")->id, last);
}
