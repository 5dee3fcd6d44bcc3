// The mixer backend on SDL's dummy driver: no sound is heard, but the driver consumes samples in
// real time, so channels start, play out, loop, fade and pause as on a sound card.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "EngineFixture.h"
#include "platform/AudioClip.h"
#include "platform/AudioManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/backends/sdl/SdlAudio.h"

using namespace engine;

namespace {

// A constant level at 44100 samples per second, so 0.1 seconds make about 4410 samples. The tests
// choose these lengths to fit their waits.
AudioClipPtr Clip(const char* name, float seconds) {
    return AudioClip::FromSamples(name, std::vector<float>(static_cast<std::size_t>(seconds * 44100), 0.2f));
}

// Waits (in wall time) until `pred` holds; false after `limit` seconds.
template <typename Pred>
bool Eventually(Pred pred, double limit = 3.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    while (std::chrono::steady_clock::now() < end) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look after the limit, in case the condition came true during the final sleep.
    return pred();
}

void Wait(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        // Has to be set before the backend opens, as SDL picks its driver then.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string err;
        backend = SdlAudioBackend::Open(&err);
        ASSERT_TRUE(backend) << err;
    }
    std::unique_ptr<SdlAudioBackend> backend;
};

VoiceRequest Request(AudioClipPtr clip, bool loop = false, bool music = false) {
    VoiceRequest r;
    r.clip = std::move(clip);
    // Read from r.clip, because the parameter has just been moved from and is empty.
    r.name = r.clip->name();
    r.loop = loop;
    r.music = music;
    return r;
}

}  // namespace

TEST_F(SdlAudioTest, OneShotPlaysOnAnEffectChannelAndEnds) {
    EXPECT_EQ(backend->driver(), "dummy");
    const VoiceId v = backend->StartVoice(Request(Clip("blip", 0.1f)));
    // Id 0 means that no voice was started.
    ASSERT_NE(v, 0u);
    // Effects use the channels from 1 up; channel 0 is the music's, as the next test shows. A
    // finished voice has no channel and reports -1.
    EXPECT_GE(backend->ChannelOf(v), 1);
    EXPECT_EQ(backend->PlayingChannels(), 1);
    EXPECT_FALSE(backend->VoiceFinished(v));
    EXPECT_TRUE(Eventually([&] { return backend->VoiceFinished(v); }));
    EXPECT_EQ(backend->PlayingChannels(), 0);
    EXPECT_EQ(backend->ChannelOf(v), -1);
}

TEST_F(SdlAudioTest, MusicLoopsOnItsOwnChannelAndReplacesMusic) {
    const VoiceId a = backend->StartVoice(Request(Clip("a", 0.05f), true, true));
    ASSERT_NE(a, 0u);
    EXPECT_EQ(backend->ChannelOf(a), 0);
    Wait(0.3);  // six lengths
    EXPECT_FALSE(backend->VoiceFinished(a));
    // Effects never take the music's channel, even when they are many.
    std::vector<VoiceId> fx;
    // Two more than there are effect channels, so the last ones find none. The clips last a second
    // so that none ends and frees its channel while the others are being started.
    for (int i = 0; i < SdlAudioBackend::kEffectChannels + 2; ++i) fx.push_back(backend->StartVoice(Request(Clip("fx", 1))));
    for (int i = 0; i < SdlAudioBackend::kEffectChannels; ++i) EXPECT_GE(backend->ChannelOf(fx[i]), 1);
    EXPECT_EQ(fx.back(), 0u);  // no channel left: dropped
    EXPECT_FALSE(backend->VoiceFinished(a));

    // The second tune takes over channel 0, and the first counts as finished at once, without a
    // stop call.
    const VoiceId b = backend->StartVoice(Request(Clip("b", 0.05f), true, true));
    EXPECT_TRUE(backend->VoiceFinished(a));
    EXPECT_EQ(backend->ChannelOf(b), 0);
}

TEST_F(SdlAudioTest, FadeOutEndsALoopAndPauseHoldsIt) {
    const VoiceId v = backend->StartVoice(Request(Clip("hum", 0.05f), true));
    backend->PauseVoice(v, true);
    // Four lengths of the clip pass while it is paused, and the voice must still be there
    // afterwards.
    Wait(0.2);
    EXPECT_FALSE(backend->VoiceFinished(v));
    backend->PauseVoice(v, false);
    backend->SetVoiceVolume(v, 0.5f);
    // The clip loops and would not end by itself, so its end below comes from this stop, after a
    // fade of 0.05 seconds.
    backend->StopVoice(v, 0.05f);
    EXPECT_FALSE(backend->VoiceFinished(v));  // fading
    EXPECT_TRUE(Eventually([&] { return backend->VoiceFinished(v); }));
}

// Tests the controller on top of the real mixer. AudioController owns the backend; `sdl` is only a
// view of it for asking about channels, valid until TearDown takes the backend away.
class SdlAudioController : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto b = SdlAudioBackend::Open();
        ASSERT_TRUE(b);
        // Taken before the move, which leaves `b` empty.
        sdl = b.get();
        AudioController::SetBackend(std::move(b));
    }
    void TearDown() override {
        EngineTest::TearDown();
        AudioController::SetBackend(nullptr);  // closes the device
    }
    SdlAudioBackend* sdl = nullptr;
};

TEST_F(SdlAudioController, PlaysThroughTheControllerUntilTheMixerIsDone) {
    auto* c = GameObject::Create("AudioController")->AddComponent<AudioController>();
    c->GetOrCreateCategory("fx")->AddItem({"blip", AudioLoop::none, {{Clip("blip", 0.1f)}}});
    c->GetOrCreateCategory("music")->AddItem({"tune", AudioLoop::loopSubItem, {{Clip("tune", 0.05f)}}});
    ObjectRef<AudioObject> blip = c->Play("blip");
    ObjectRef<AudioObject> tune = c->PlayMusic("tune");
    ASSERT_TRUE(blip && tune);
    // One effect channel and the music channel.
    EXPECT_EQ(sdl->PlayingChannels(), 2);
    // Switching the music off halts the tune without destroying it: the same object plays again
    // once music is back on.
    c->set_musicEnabled(false);
    EXPECT_FALSE(tune->isPlaying());
    c->set_musicEnabled(true);
    EXPECT_TRUE(tune->isPlaying());
    // Both clocks have to run: the mixer plays out in wall time between the tries, and the frame
    // lets the controller see that and drop the object, which empties the reference.
    EXPECT_TRUE(Eventually([&] {
        Frames(1);
        return !blip;
    }));
    EXPECT_TRUE(tune->isPlaying());
    // The tune loops, so it has to be ended by hand before the channels can fall to zero.
    tune->Destroy();
    EXPECT_TRUE(Eventually([&] { return sdl->PlayingChannels() == 0; }));
}

// A driver name that SDL does not know stands for a machine without sound. The backend must still
// come back non-null, as the silent one, with a warning in the log.
TEST(SdlAudioFallback, WithoutADeviceTheGamePlaysSilently) {
    Log::SetConsole(false);
    Log::StartCapture();
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::unique_ptr<AudioBackend> b = CreateSdlAudioBackend();
    // Set back before the checks, so that a failing one cannot leave the bad driver name to later
    // tests.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(b);
    EXPECT_STREQ(b->name(), "silent");
    EXPECT_TRUE(Log::Contains("no sound device", LogLevel::warning));
    Log::StopCapture();
}

TEST_F(SdlAudioTest, SuspendHoldsEveryVoiceAndKeepsTheGamesOwnPauses) {
    const VoiceId playing = backend->StartVoice(Request(Clip("a", 0.1f)));
    const VoiceId held = backend->StartVoice(Request(Clip("b", 0.1f)));
    backend->PauseVoice(held, true);
    backend->Suspend(true);
    const VoiceId late = backend->StartVoice(Request(Clip("c", 0.1f)));  // started while away
    // Three times the length of each clip, so a voice that was not held would have finished by
    // now.
    Wait(0.3);
    EXPECT_FALSE(backend->VoiceFinished(playing));
    EXPECT_FALSE(backend->VoiceFinished(late));
    backend->PauseVoice(held, false);  // the game lets go while suspended: still held
    // Paused again before the suspension ends, so the game's latest wish is what must count
    // afterwards.
    backend->PauseVoice(held, true);
    backend->Suspend(false);
    EXPECT_TRUE(Eventually([&] { return backend->VoiceFinished(playing) && backend->VoiceFinished(late); }));
    // Twice the clip's length: had the resume let `held` go, it would be over.
    Wait(0.2);
    EXPECT_FALSE(backend->VoiceFinished(held)) << "paused by the game, so still paused";
}
