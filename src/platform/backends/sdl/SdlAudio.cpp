#include "platform/backends/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/Log.h"

namespace engine {

namespace {
constexpr int kMusicChannel = 0;
// A voice cut at full level clicks; even an immediate stop fades over this long.
constexpr int kMinFadeMs = 10;

// ALSA prints its own errors straight to stderr while SDL probes for a device: eight lines of
// "ALSA lib ..." on a machine without a sound card, before our one warning says the same thing.
// They go to the debug log instead (seen with --verbose). The library is the one SDL loads itself
// (by the same name, so one copy and one handler); we keep our reference open so that the handler
// stays set. Without the library there is nothing to quiet.
void AlsaToLog(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt ? fmt : "", args);
    va_end(args);
    std::string where = std::string(file ? file : "?") + ":" + std::to_string(line) + " (" +
                        (function ? function : "?") + ")";
    std::string message = "Audio: ALSA " + where + ": " + text;
    if (err) message += std::string(": ") + std::strerror(err < 0 ? -err : err);
    Log::Debug(message);
}

void QuietAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!lib) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) set(&AlsaToLog);
}
}  // namespace

struct SdlAudioBackend::Impl {
    struct Chunk {
        AudioClipPtr clip;  // keeps the clip (and so the name) alive as long as the chunk
        std::vector<std::int16_t> pcm;
        Mix_Chunk* chunk = nullptr;
    };
    std::map<const AudioClip*, std::unique_ptr<Chunk>> chunks;
    std::vector<VoiceId> owner;  // per channel: the voice started on it last
    std::vector<bool> paused;  // by the game
    bool suspended = false;    // everything held while the application is away
    std::unordered_map<VoiceId, int> channelOf;
    VoiceId next = 1;

    Mix_Chunk* ChunkFor(const AudioClipPtr& clip) {
        auto it = chunks.find(clip.get());
        if (it != chunks.end()) return it->second->chunk;
        auto c = std::make_unique<Chunk>();
        c->clip = clip;
        c->pcm = clip->ToPcm16(2);
        if (c->pcm.empty()) return nullptr;
        c->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c->pcm.data()),
                                     static_cast<Uint32>(c->pcm.size() * sizeof(std::int16_t)));
        if (!c->chunk) {
            Log::Warning("Audio: cannot make a sound of \"" + clip->name() + "\": " + SDL_GetError());
            return nullptr;
        }
        Mix_Chunk* raw = c->chunk;
        chunks.emplace(clip.get(), std::move(c));
        return raw;
    }

    int Channel(VoiceId voice) const {
        auto it = channelOf.find(voice);
        if (it == channelOf.end()) return -1;
        return owner[static_cast<std::size_t>(it->second)] == voice ? it->second : -1;
    }

    int FreeEffectChannel() const {
        for (int c = kMusicChannel + 1; c < static_cast<int>(owner.size()); ++c)
            if (!Mix_Playing(c)) return c;
        return -1;
    }
};

SdlAudioBackend::SdlAudioBackend() : m_Impl(std::make_unique<Impl>()) {}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string* error) {
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // The exact format we render in, so SDL converts nothing and the chunks are the clips' PCM.
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        if (error) *error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The mixer marks a paused channel with the tick count it was paused at, and a count of 0
    // reads as "not paused": a pause in the first millisecond after SDL started its clock (a
    // program that opens the sound first thing) would be lost, and the channel play on.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    const int channels = 1 + kEffectChannels;
    Mix_AllocateChannels(channels);
    Mix_ReserveChannels(1);  // the music's, never handed to an effect
    std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
    b->m_Impl->owner.assign(channels, 0);
    b->m_Impl->paused.assign(channels, false);
    return b;
}

SdlAudioBackend::~SdlAudioBackend() {
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : m_Impl->chunks)
        if (c->chunk) Mix_FreeChunk(c->chunk);
    m_Impl->chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

VoiceId SdlAudioBackend::StartVoice(const VoiceRequest& request) {
    if (!request.clip) return 0;
    Impl& m = *m_Impl;
    Mix_Chunk* chunk = m.ChunkFor(request.clip);
    if (!chunk) return 0;
    int ch;
    if (request.music) {
        ch = kMusicChannel;
        Mix_HaltChannel(ch);
    } else {
        ch = m.FreeEffectChannel();
        if (ch < 0) return 0;  // all busy: this effect is dropped
    }
    // Volume before play, so the first samples are not at the channel's previous level.
    Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(request.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(ch, chunk, request.loop ? -1 : 0) < 0) return 0;
    const VoiceId id = m.next++;
    if (VoiceId old = m.owner[static_cast<std::size_t>(ch)]) m.channelOf.erase(old);
    m.owner[static_cast<std::size_t>(ch)] = id;
    m.paused[static_cast<std::size_t>(ch)] = false;
    m.channelOf[id] = ch;
    if (m.suspended) Mix_Pause(ch);
    return id;
}

void SdlAudioBackend::SetVoiceVolume(VoiceId voice, float volume) {
    const int ch = m_Impl->Channel(voice);
    if (ch < 0) return;
    Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void SdlAudioBackend::StopVoice(VoiceId voice, float fadeOut) {
    const int ch = m_Impl->Channel(voice);
    if (ch < 0) return;
    if (m_Impl->paused[static_cast<std::size_t>(ch)] || m_Impl->suspended) {
        // A paused channel would never get through its fade.
        Mix_HaltChannel(ch);
        return;
    }
    const int ms = std::max(kMinFadeMs, static_cast<int>(std::lround(std::max(fadeOut, 0.0f) * 1000.0f)));
    Mix_FadeOutChannel(ch, ms);
    if (fadeOut <= 0.0f) {
        // Stopped at once: the voice is over now, as the controller expects, although the
        // channel spends a few more milliseconds on its anti-click fade (and stays taken).
        m_Impl->owner[static_cast<std::size_t>(ch)] = 0;
        m_Impl->channelOf.erase(voice);
    }
}

void SdlAudioBackend::PauseVoice(VoiceId voice, bool paused) {
    const int ch = m_Impl->Channel(voice);
    if (ch < 0) return;
    m_Impl->paused[static_cast<std::size_t>(ch)] = paused;
    if (paused) Mix_Pause(ch);
    else if (!m_Impl->suspended) Mix_Resume(ch);
}

void SdlAudioBackend::Suspend(bool suspended) {
    Impl& m = *m_Impl;
    if (m.suspended == suspended) return;
    m.suspended = suspended;
    for (int c = 0; c < static_cast<int>(m.owner.size()); ++c) {
        if (suspended) Mix_Pause(c);
        else if (!m.paused[static_cast<std::size_t>(c)]) Mix_Resume(c);
    }
}

bool SdlAudioBackend::VoiceFinished(VoiceId voice) const {
    const int ch = m_Impl->Channel(voice);
    return ch < 0 || Mix_Playing(ch) == 0;
}

int SdlAudioBackend::PlayingChannels() const { return Mix_Playing(-1); }

int SdlAudioBackend::ChannelOf(VoiceId voice) const {
    const int ch = m_Impl->Channel(voice);
    return (ch >= 0 && Mix_Playing(ch)) ? ch : -1;
}

std::string SdlAudioBackend::driver() const {
    const char* d = SDL_GetCurrentAudioDriver();
    return d ? d : "";
}

std::unique_ptr<AudioBackend> CreateSdlAudioBackend() {
    std::string why;
    if (auto b = SdlAudioBackend::Open(&why)) {
        Log::Info("Audio: sound device open through " + b->driver() + ", " + std::to_string(SdlAudioBackend::kRate) +
                  " Hz stereo");
        return b;
    }
    Log::Warning("Audio: no sound device (" + why + "); the game plays without sound");
    return std::make_unique<SilentAudioBackend>();
}

}  // namespace engine
