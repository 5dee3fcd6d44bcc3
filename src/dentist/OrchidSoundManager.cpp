/*
 * Registers the scene's effects and music by name with the shared sound manager and forwards play
 * and stop requests to it. Init comes before playing a name from these lists, since it is what
 * registers them.
 */
#include "dentist/OrchidSoundManager.h"

#include "framework/SoundManager.h"
#include "platform/AudioClip.h"
#include "platform/Log.h"

namespace DentistGame {

OrchidSoundManager* OrchidSoundManager::m_Instance = nullptr;

void OrchidSoundManager::Init() {
    SoundManager* sm = SoundManager::Current();
    // Nothing is registered without a sound manager, and Init does not try again by itself.
    if (!sm) return;
    auto add = [sm](const std::string& name, bool music) {
        engine::AudioClipPtr clip = engine::AudioClips::Find(name);
        if (!clip) {
            engine::Log::Warning("Dentist sounds: no sound named \"" + name + "\" in " + engine::AudioClips::kResource);
            return;
        }
        sm->AddSound(name, clip, music);
    };
    for (const std::string& s : sounds) add(s, false);
    for (const std::string& m : musics) add(m, true);
}

void OrchidSoundManager::PlaySound(std::string_view name) {
    // A request made while there is no sound manager is dropped silently.
    if (SoundManager* sm = SoundManager::Current()) sm->Play(name);
}

void OrchidSoundManager::StopSound(std::string_view name) {
    if (SoundManager* sm = SoundManager::Current()) sm->StopSound(name);
}

}  // namespace DentistGame
