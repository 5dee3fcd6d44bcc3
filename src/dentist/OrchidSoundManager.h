#pragma once
// The dentist scene's sounds: registered by name with the framework's sound manager when a
// treatment starts (the clips are synthesized from the sound definitions like the hospital's),
// and played or stopped through it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"

namespace DentistGame {

class OrchidSoundManager : public engine::Behaviour {
public:
    static OrchidSoundManager* m_Instance;

    std::vector<std::string> sounds;
    std::vector<std::string> musics;

    // Registers every clip of `sounds` as an effect and of `musics` as music; a name without a
    // synthesized clip is skipped with a warning.
    void Init();
    static void PlaySound(std::string_view name);
    static void StopSound(std::string_view name);

    void Awake() override { m_Instance = this; }
    void OnDestroy() override {
        if (m_Instance == this) m_Instance = nullptr;
    }
};

}  // namespace DentistGame
