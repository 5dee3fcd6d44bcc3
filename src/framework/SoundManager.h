#pragma once
// All game sound goes through here: clips registered by name as music or effects, played and
// stopped by name, a stored mute flag and two stored volumes, and silence while the application
// is in the background. Lives on the framework manager's object for the whole process.
//
// Music loops and replaces the music before it; effects play once. While muted nothing new is
// heard: an effect is dropped, a music request is remembered and starts on unmute. Muting also
// pauses the music playing, and unmuting resumes it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "framework/AudioListenerPro.h"
#include "platform/AudioClip.h"
#include "platform/AudioManager.h"
#include "platform/Component.h"
#include "platform/GameObject.h"

class SoundManager : public engine::Behaviour {
public:
    std::string SOUND_EFFECT = "SOUND_EFFECT";
    std::string SOUND_MUSIC = "SOUND_MUSIC";

    // The sound manager the game's own objects (scene clip lists, dentist sounds) register with.
    // The framework manager installs a locator that creates itself on first use; without one it
    // is the sound manager created last.
    static SoundManager* Current();
    static void SetLocator(std::function<SoundManager*()> locator);

    engine::Transform* audioListener() const { return m_AudioListener.get() ? m_AudioListener->transform() : nullptr; }
    engine::AudioController* controller() const { return m_Controller.get(); }

    // Stored under "game.mute" (1 = muted); read on first use.
    bool mute();
    void set_mute(bool value);

    // Stored under "SoundMusicVolume" / "SoundEffectVolume" (default 1); read on first use. The
    // property writes save.
    float soundMusicVolume();
    void set_soundMusicVolume(float value) { SetSoundMusicVolume(value, true); }
    float soundEffectVolume();
    void set_soundEffectVolume(float value) { SetSoundEffectVolume(value, true); }
    void SetSoundMusicVolume(float value, bool useSave);
    void SetSoundEffectVolume(float value, bool useSave);
    // The framework settings' volumes, stored only where the store has no volume yet: once the
    // player has set one, a start must not overwrite it.
    void ApplyDefaultVolumes(float music, float effect);
    // What the volume toggle buttons set: off when on at any level, full when off (0.5 -> 0).
    static float ToggledVolume(float volume) { return volume == 0.0f ? 1.0f : 0.0f; }

    // Registers `audioClip` as `name` in the music or effect category; a name already there keeps
    // its first clip. A missing clip is refused with a warning.
    void AddSound(const std::string& name, engine::AudioClipPtr audioClip, bool isMusic);
    // Plays music (looping, replacing the music before) or an effect by name; unknown names do
    // nothing.
    void Play(std::string_view id);
    // An empty id, or a music item, stops the music; an effect item fades out quickly.
    void StopSound(std::string_view id);
    // The first item of that name in that category, or nullptr.
    engine::AudioItem* HasSound(std::string_view name, std::string_view categoryName);

    // What is playing and what waits for unmute (framework and tests).
    engine::AudioObject* musicPlayed() const { return m_MusicPlayed.get(); }
    const std::optional<std::string>& musicPlayedID() const { return m_MusicPlayedID; }

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    void StopMusic();

    engine::ObjectRef<AudioListenerPro> m_AudioListener;
    engine::ObjectRef<engine::AudioController> m_Controller;

    int m_Mute = -1;
    std::string m_MuteID = "game.mute";
    float m_SoundEffectVolume = -1;
    std::string m_SoundEffectVolumeID = "SoundEffectVolume";
    float m_SoundMusicVolume = -1;
    std::string m_SoundMusicVolumeID = "SoundMusicVolume";
    engine::ObjectRef<engine::AudioObject> m_MusicPlayed;
    std::optional<std::string> m_MusicPlayedID;
    bool m_IsInited = false;
    // Set while the background silencing is in force, so that a second pause does not take the
    // silence for the player's volumes, and a resume without a pause restores nothing.
    bool m_Silenced = false;
    float m_LastMusicVolume = 1;
    float m_LastSFXVolume = 1;
};
