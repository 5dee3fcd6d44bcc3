/*
 * Keeps named sounds in the two categories of an AudioController and plays them at the player's
 * volumes. AddSound fills the categories; Play and StopSound look an id up in music first, then in
 * effects. Mute and volumes are cached and read from PlayerPrefs on first use, with -1 meaning not
 * read yet. m_MusicPlayed refers to the music started last, while m_MusicPlayedID holds a request
 * made during mute, which set_mute(false) passes back to Play.
 */
#include "framework/SoundManager.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Prefab.h"

using engine::AudioController;
using engine::AudioItem;
using engine::AudioObject;
using engine::GameObject;
using engine::PlayerPrefs;

namespace {
SoundManager* g_Last = nullptr;
// A function-local static is built on first use, so a locator can be set during static
// initialization.
std::function<SoundManager*()>& Locator() {
    static std::function<SoundManager*()> f;
    return f;
}

// Volumes are 0..1; anything else (NaN from a bad asset, a negative that would read as "not
// loaded yet") is brought into range rather than stored.
float SaneVolume(float v) { return v >= 0.0f ? std::min(v, 1.0f) : 0.0f; }
}  // namespace

SoundManager* SoundManager::Current() {
    // An installed locator has the final say, even when it returns null.
    if (Locator()) return Locator()();
    return g_Last;
}

void SoundManager::SetLocator(std::function<SoundManager*()> locator) { Locator() = std::move(locator); }

void SoundManager::Awake() {
    g_Last = this;
    AudioController* c = gameObject()->GetComponentInChildren<AudioController>(true);
    if (!c) {
        AudioController::RegisterPrefab();
        GameObject* made = nullptr;
        // An existing controller is preferred, then one made from the prefab, then a bare object,
        // so m_Controller is set in each case.
        if (const engine::Prefab* p = engine::Prefabs::Find(AudioController::kPrefabName))
            made = engine::Instantiate(*p, transform());
        if (!made) made = GameObject::Create(AudioController::kPrefabName, transform());
        made->set_name(AudioController::kPrefabName);
        c = made->GetComponentInChildren<AudioController>(true);
        if (!c) c = made->AddComponent<AudioController>();
    }
    m_Controller = c;

    GameObject* listener = GameObject::Create("AudioListener");
    m_AudioListener = listener->AddComponent<AudioListenerPro>();
}

void SoundManager::OnDestroy() {
    // A manager that woke later may have taken the place; it must not be cleared by the older one.
    if (g_Last == this) g_Last = nullptr;
}

// --- mute ---

bool SoundManager::mute() {
    if (m_Mute == -1) m_Mute = PlayerPrefs::GetInt(m_MuteID, 0);
    return m_Mute == 1;
}

void SoundManager::set_mute(bool value) {
    const int v = value ? 1 : 0;
    // Before the first read m_Mute is -1, so the first call gets past this and stores its value.
    if (v == m_Mute) return;
    m_Mute = v;
    PlayerPrefs::SetInt(m_MuteID, v);
    if (AudioController* c = controller()) {
        c->set_muted(value);
        c->set_musicEnabled(!value);
    }
    if (value) return;
    // The music paused by muting resumes: at the volume set meanwhile, not the one it had.
    if (AudioObject* m = m_MusicPlayed.get()) m->set_volume(soundMusicVolume());
    if (m_MusicPlayedID) {
        // Play takes a view and resets m_MusicPlayedID, so it gets a copy that outlives the reset.
        const std::string id = *m_MusicPlayedID;
        Play(id);
    }
}

// --- volumes ---

float SoundManager::soundMusicVolume() {
    if (m_SoundMusicVolume < 0) m_SoundMusicVolume = PlayerPrefs::GetFloat(m_SoundMusicVolumeID, 1.0f);
    return m_SoundMusicVolume;
}

float SoundManager::soundEffectVolume() {
    if (m_SoundEffectVolume < 0) m_SoundEffectVolume = PlayerPrefs::GetFloat(m_SoundEffectVolumeID, 1.0f);
    return m_SoundEffectVolume;
}

void SoundManager::ApplyDefaultVolumes(float music, float effect) {
    if (!PlayerPrefs::HasKey(m_SoundMusicVolumeID)) SetSoundMusicVolume(music, true);
    if (!PlayerPrefs::HasKey(m_SoundEffectVolumeID)) SetSoundEffectVolume(effect, true);
}

// Effects already sounding keep their volume; Play reads the new one for the next effect.
void SoundManager::SetSoundEffectVolume(float value, bool useSave) {
    // 1.5 becomes 1; -0.2 and NaN become 0, so the cache never returns to its negative "not read"
    // state.
    value = SaneVolume(value);
    if (value == m_SoundEffectVolume) return;
    m_SoundEffectVolume = value;
    if (useSave) PlayerPrefs::SetFloat(m_SoundEffectVolumeID, value);
}

void SoundManager::SetSoundMusicVolume(float value, bool useSave) {
    value = SaneVolume(value);
    if (value == m_SoundMusicVolume) return;
    m_SoundMusicVolume = value;
    if (useSave) PlayerPrefs::SetFloat(m_SoundMusicVolumeID, value);
    // The value is kept, and set_mute applies it to the music on unmute.
    if (mute()) return;
    AudioObject* m = m_MusicPlayed.get();
    if (m && m->gameObject()->activeInHierarchy() && m->isPlaying()) m->set_volume(value);
}

// --- registry ---

AudioItem* SoundManager::HasSound(std::string_view name, std::string_view categoryName) {
    AudioController* c = controller();
    if (!c) return nullptr;
    engine::AudioCategory* cat = c->GetCategory(categoryName);
    return cat ? cat->FindItem(name) : nullptr;
}

void SoundManager::AddSound(const std::string& name, engine::AudioClipPtr audioClip, bool isMusic) {
    if (!audioClip) {
        engine::Log::Warning("SoundManager: no clip for the sound \"" + name + "\"; not registered");
        return;
    }
    AudioController* c = controller();
    if (!c) return;
    const std::string& category = isMusic ? SOUND_MUSIC : SOUND_EFFECT;
    // The check is per category: one name may be both music and effect, and Play then picks the
    // music.
    if (HasSound(name, category)) return;
    AudioItem item;
    item.name = name;
    item.loop = isMusic ? engine::AudioLoop::loopSubItem : engine::AudioLoop::none;
    item.subItems.push_back({std::move(audioClip)});
    c->GetOrCreateCategory(category)->AddItem(std::move(item));
}

// --- play and stop ---

void SoundManager::Play(std::string_view id) {
    AudioController* c = controller();
    if (!c) return;
    if (AudioItem* music = HasSound(id, SOUND_MUSIC)) {
        if (mute()) {
            // Only the latest request is kept; a second one during mute replaces the first.
            m_MusicPlayedID = std::string(id);
            return;
        }
        // Music that starts now cancels an older request, which would otherwise remain for the
        // next unmute.
        m_MusicPlayedID.reset();
        AudioObject* o = c->PlayMusic(*music, 1.0f);
        m_MusicPlayed = o;
        if (o) o->set_volume(soundMusicVolume());
    } else if (AudioItem* effect = HasSound(id, SOUND_EFFECT)) {
        if (mute()) return;
        if (AudioObject* o = c->Play(*effect)) o->set_volume(soundEffectVolume());
    }
}

void SoundManager::StopMusic() {
    // Forget the waiting request too, or unmuting would start music that has been stopped.
    m_MusicPlayedID.reset();
    if (AudioObject* m = m_MusicPlayed.get()) m->Destroy();
    m_MusicPlayed = {};
}

void SoundManager::StopSound(std::string_view id) {
    // The id is not compared with what is playing: any registered music name stops the current
    // music.
    if (id.empty() || HasSound(id, SOUND_MUSIC)) {
        StopMusic();
        return;
    }
    if (HasSound(id, SOUND_EFFECT))
        if (AudioController* c = controller()) c->Stop(id, 0.01f);
}

// --- background ---

void SoundManager::OnApplicationPause(bool paused) {
    if (paused) {
        // Pauses are ignored until the first call with paused false, which only sets m_IsInited.
        if (!m_IsInited || m_Silenced) return;
        m_Silenced = true;
        // Take the volumes before zeroing them. Music at 0.6 is saved as 0.6, silenced to 0 and
        // set back to 0.6 on resume. Neither step writes PlayerPrefs, so the stored volumes
        // survive if the application ends in the background.
        m_LastMusicVolume = soundMusicVolume();
        SetSoundMusicVolume(0, false);
        m_LastSFXVolume = soundEffectVolume();
        m_SoundEffectVolume = 0;
        return;
    }
    if (!m_IsInited) {
        m_IsInited = true;
        return;
    }
    if (!m_Silenced) return;
    m_Silenced = false;
    SetSoundMusicVolume(m_LastMusicVolume, false);
    m_SoundEffectVolume = m_LastSFXVolume;
}
