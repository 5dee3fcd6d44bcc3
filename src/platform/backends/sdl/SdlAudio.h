#pragma once
// The sound device backend on SDL2_mixer. No SDL type appears here.
//
// Effects play on mixer channels, the music on a channel of its own (so an effect can never take
// it), all from chunks made once per clip from its synthesized samples. Without a device (no
// sound card, a CI machine) the game plays on, silently.
#include <memory>
#include <string>

#include "platform/AudioManager.h"

namespace engine {

class SdlAudioBackend : public AudioBackend {
public:
    static constexpr int kRate = 44100;
    static constexpr int kEffectChannels = 16;

    // Opens the default device at 44.1 kHz, 16-bit stereo; nullptr (and why in `error`) when
    // there is none.
    static std::unique_ptr<SdlAudioBackend> Open(std::string* error = nullptr);
    ~SdlAudioBackend() override;

    VoiceId StartVoice(const VoiceRequest& request) override;
    void SetVoiceVolume(VoiceId voice, float volume) override;
    void StopVoice(VoiceId voice, float fadeOut) override;
    void PauseVoice(VoiceId voice, bool paused) override;
    bool VoiceFinished(VoiceId voice) const override;
    void Advance(double) override {}
    // Holds every voice while the application is away (minimised) and lets go of them again;
    // voices the game paused itself stay paused.
    void Suspend(bool suspended);
    const char* name() const override { return "sdl"; }

    // What the mixer says (tests): channels playing now, and the channel of a voice (-1 once it
    // has ended or been replaced).
    int PlayingChannels() const;
    int ChannelOf(VoiceId voice) const;
    // The driver SDL chose ("pulseaudio", "dummy", ...).
    std::string driver() const;

private:
    SdlAudioBackend();
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

// The device backend when a device opens, else a silent one (with a warning in the log).
std::unique_ptr<AudioBackend> CreateSdlAudioBackend();

}  // namespace engine
