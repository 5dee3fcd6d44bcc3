#pragma once
// Sound playback: named categories of named items, each item holding one or more clips, played
// through a backend that owns the actual voices.
//
// The controller is a behaviour on a scene object (the sound manager keeps it under its own
// object, named "AudioController"); each sound playing is an AudioObject on a child of it, so a
// held ObjectRef<AudioObject> notices when a one-shot has ended. Music is one voice at a time:
// playing music replaces the music playing before.
//
// Muting keeps every voice running at volume 0. Disabling music pauses the current music and
// enabling it resumes that same music; music asked for while disabled waits and starts on
// enable. The controllers' step runs once per frame from an engine hook: it advances the
// backend's clock and removes the objects whose voices have ended.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AudioClip.h"
#include "platform/Component.h"
#include "platform/GameObject.h"

namespace engine {

using VoiceId = std::uint32_t;  // 0 = no voice

struct VoiceRequest {
    AudioClipPtr clip;
    std::string name;  // the item played, for logs and records
    float volume = 1;  // 0..1, already including mute
    bool loop = false;
    bool music = false;
};

// What a sound device must do for the controller.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts a voice; 0 when it cannot (no clip, no free channel).
    virtual VoiceId StartVoice(const VoiceRequest& request) = 0;
    virtual void SetVoiceVolume(VoiceId voice, float volume) = 0;
    // Fades the voice out over `fadeOut` seconds (0: at once); it then counts as finished.
    virtual void StopVoice(VoiceId voice, float fadeOut) = 0;
    virtual void PauseVoice(VoiceId voice, bool paused) = 0;
    // True once the voice has played out or been stopped, and for ids it does not know.
    virtual bool VoiceFinished(VoiceId voice) const = 0;
    // Once a frame with the real time passed; a device with its own clock may ignore it.
    virtual void Advance(double realSeconds) = 0;
    virtual const char* name() const = 0;
};

// The backend without a device: nothing is heard, everything is recorded, and voices play out
// on the clock that Advance moves, so tests and headless runs can ask what is sounding.
class SilentAudioBackend : public AudioBackend {
public:
    struct Voice {
        VoiceId id = 0;
        std::string name;
        std::string clip;
        bool music = false;
        bool loop = false;
        float volume = 1;
        double startTime = 0;  // on this backend's clock
        double duration = 0;   // the clip's length
        double elapsed = 0;    // time played (paused time does not count)
        bool paused = false;
        bool stopped = false;
        double stopTime = 0;
        float fadeOut = 0;
        bool finished = false;
    };

    VoiceId StartVoice(const VoiceRequest& request) override;
    void SetVoiceVolume(VoiceId voice, float volume) override;
    void StopVoice(VoiceId voice, float fadeOut) override;
    void PauseVoice(VoiceId voice, bool paused) override;
    bool VoiceFinished(VoiceId voice) const override;
    void Advance(double realSeconds) override;
    const char* name() const override { return "silent"; }

    double now() const { return m_Now; }
    // The voices started, in order: every one still sounding, and the newest finished ones (at
    // most kHistory in all while the finished ones can be forgotten).
    static constexpr std::size_t kHistory = 512;
    const std::vector<Voice>& voices() const { return m_Voices; }
    const Voice* Find(VoiceId voice) const;
    // The last voice started for `name`, or nullptr.
    const Voice* Last(std::string_view name) const;
    // Voices sounding now: started, not finished, not paused.
    std::vector<const Voice*> Sounding() const;
    int StartCount(std::string_view name) const;

private:
    Voice* Get(VoiceId voice);
    void ForgetOldVoices();
    std::vector<Voice> m_Voices;
    VoiceId m_LastId = 0;
    double m_Now = 0;
};

enum class AudioLoop {
    none,         // play once
    loopSubItem,  // repeat the chosen sub-item until stopped
};

struct AudioSubItem {
    AudioClipPtr clip;
};

struct AudioItem {
    std::string name;
    AudioLoop loop = AudioLoop::none;
    std::vector<AudioSubItem> subItems;
    // With several sub-items, plays take them in turn.
    std::size_t nextSubItem = 0;
};

class AudioCategory {
public:
    explicit AudioCategory(std::string name) : m_Name(std::move(name)) {}
    const std::string& name() const { return m_Name; }
    // The first item of that name, or nullptr.
    AudioItem* FindItem(std::string_view name);
    // Adds the item as given; names are not checked for repeats (the caller decides).
    AudioItem& AddItem(AudioItem item);
    const std::vector<std::unique_ptr<AudioItem>>& items() const { return m_Items; }

private:
    std::string m_Name;
    std::vector<std::unique_ptr<AudioItem>> m_Items;  // stable addresses for callers
};

class AudioController;

// One sound playing (or music waiting for music to be enabled).
class AudioObject : public Behaviour {
public:
    const std::string& itemName() const { return m_ItemName; }
    bool music() const { return m_Music; }
    bool loops() const { return m_Loop; }
    VoiceId voice() const { return m_Voice; }

    float volume() const { return m_Volume; }
    // 0..1 (values outside are clamped).
    void set_volume(float v);
    // The voice is running: started, not paused, not stopped, not played out.
    bool isPlaying() const;
    // Fades out over `fadeOut` seconds; the object goes when the voice has ended.
    void Stop(float fadeOut = 0);
    // Stops at once and destroys the object (at the end of the frame; isPlaying is false now).
    void Destroy();

    void OnDestroy() override;

private:
    friend class AudioController;
    void Begin(AudioController* owner, const AudioItem& item, AudioClipPtr clip, float volume, bool music);
    void StartVoice();
    void Suspend(bool suspended);
    void PushVolume();
    void StepVoice(AudioBackend& backend);

    AudioController* m_Owner = nullptr;
    std::string m_ItemName;
    AudioClipPtr m_Clip;
    float m_Volume = 1;
    VoiceId m_Voice = 0;
    bool m_Music = false;
    bool m_Loop = false;
    bool m_Suspended = false;  // music while music is disabled
    bool m_Stopping = false;
    bool m_Ended = false;
};

class AudioController : public Behaviour {
public:
    // The backend all controllers play through; a silent one until a device backend is set.
    // Setting nullptr puts a fresh silent backend in place.
    static AudioBackend& Backend();
    static void SetBackend(std::unique_ptr<AudioBackend> backend);
    // Registers the template "AudioController" (an object of that name with a controller), unless
    // one is registered already.
    static void RegisterPrefab();
    static constexpr const char* kPrefabName = "AudioController";

    AudioCategory* GetCategory(std::string_view name);
    AudioCategory* GetOrCreateCategory(std::string_view name);
    const std::vector<std::unique_ptr<AudioCategory>>& categories() const { return m_Categories; }
    // The first item of that name in any category, or nullptr.
    AudioItem* FindItem(std::string_view name);

    // Plays an item once or looping (as its loop mode says); nullptr for an unknown item, an
    // item without a clip, or a backend that could not start a voice.
    AudioObject* Play(std::string_view itemName, float volume = 1);
    AudioObject* Play(AudioItem& item, float volume = 1);
    // Plays an item as the music, from its start: the music playing before stops. Asking for the
    // music that is playing already keeps it running (and sets its volume) rather than
    // restarting the tune.
    AudioObject* PlayMusic(std::string_view itemName, float volume = 1);
    AudioObject* PlayMusic(AudioItem& item, float volume = 1);
    // Stops every playing object of that item, fading over `fadeOut` seconds; returns how many.
    int Stop(std::string_view itemName, float fadeOut = 0);
    // The music object, or nullptr.
    AudioObject* currentMusic() const;

    bool muted() const { return m_Muted; }
    void set_muted(bool muted);
    bool musicEnabled() const { return m_MusicEnabled; }
    void set_musicEnabled(bool enabled);

    // Sounds playing now (tests, debugging).
    std::vector<AudioObject*> Playing() const;

    void Awake() override;
    void OnDestroy() override;

private:
    friend class AudioObject;
    AudioObject* Spawn(AudioItem& item, float volume, bool music);
    void Step(AudioBackend& backend);
    static void StepAll();

    std::vector<std::unique_ptr<AudioCategory>> m_Categories;
    std::vector<ObjectRef<AudioObject>> m_Objects;
    ObjectRef<AudioObject> m_Music;
    bool m_Muted = false;
    bool m_MusicEnabled = true;
};

}  // namespace engine
