#pragma once
// A scene's own clips: registered with the sound manager when the object is created (effects,
// then music, each under its clip's name), after which the object removes itself.
#include <vector>

#include "platform/AudioClip.h"
#include "platform/Component.h"

namespace Wren {

class SoundContainer : public engine::Behaviour {
public:
    SoundContainer() = default;
    SoundContainer(std::vector<engine::AudioClipPtr> music, std::vector<engine::AudioClipPtr> effects)
        : musicClips(std::move(music)), effectClips(std::move(effects)) {}

    std::vector<engine::AudioClipPtr> musicClips;
    std::vector<engine::AudioClipPtr> effectClips;

    void Awake() override;
};

}  // namespace Wren
