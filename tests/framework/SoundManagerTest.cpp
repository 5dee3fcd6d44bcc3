/*
 * Drives the sound manager against a silent audio backend that records voices, so a test can ask
 * which sounds started, at what volume, and which still sound. A test first writes the preferences
 * it wants loaded, then builds the manager with Make(), then plays, mutes, changes volumes or
 * pauses the application. The results are read back from three places: the manager, the recorded
 * voices and PlayerPrefs. The backend, the preferences and the manager's locator are shared by the
 * whole process, so the fixture resets them around each test.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "framework/AudioListenerPro.h"
#include "framework/SoundContainer.h"
#include "framework/SoundManager.h"
#include "platform/AudioManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/PlayerPrefs.h"
#include "platform/Prefab.h"
#include "platform/Scene.h"

using namespace engine;

namespace {

// A constant signal is enough, because the tests look only at a clip's name and length. The length
// becomes a sample count at 44100 per second: 0.2 s gives 8820 samples.
AudioClipPtr Clip(const std::string& name, float seconds) {
    return AudioClip::FromSamples(name, std::vector<float>(static_cast<std::size_t>(seconds * 44100), 0.1f));
}

class SoundManagerTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SoundManager::SetLocator(nullptr);  // a game manager made before may have left its own
        PlayerPrefs::DeleteAll();
        auto b = std::make_unique<SilentAudioBackend>();
        // The raw pointer is taken before ownership moves to the controller. It must not be used
        // once TearDown has replaced the backend.
        backend = b.get();
        AudioController::SetBackend(std::move(b));
    }
    void TearDown() override {
        // The engine goes down first, while the silent backend is still installed for whatever its
        // audio objects do on the way out.
        EngineTest::TearDown();
        SoundManager::SetLocator(nullptr);
        AudioController::SetBackend(nullptr);
        PlayerPrefs::DeleteAll();
    }
    // The framework manager's object with its sound manager and the test's sounds.
    SoundManager* Make() {
        // Stored values a test relies on must be written before this call. The object is kept in
        // host so that tests can look for the children the manager creates.
        host = GameObject::Create("GameManager");
        SoundManager* s = host->AddComponent<SoundManager>();
        s->AddSound("tune", Clip("tune", 2), true);
        s->AddSound("tune2", Clip("tune2", 2), true);
        s->AddSound("blip", Clip("blip", 0.2f), false);
        return s;
    }
    // Finds a voice only while the backend counts it as sounding, so a paused or stopped sound
    // gives null. Tests that need such a voice use backend->Last() instead.
    const SilentAudioBackend::Voice* Sounding(const std::string& name) const {
        for (const auto* v : backend->Sounding())
            if (v->name == name) return v;
        return nullptr;
    }

    SilentAudioBackend* backend = nullptr;
    GameObject* host = nullptr;
};

}  // namespace

TEST_F(SoundManagerTest, MakesItsControllerAndAPersistentListener) {
    SoundManager* sm = Make();
    Transform* c = host->transform()->Find("AudioController");
    ASSERT_TRUE(c);
    EXPECT_EQ(sm->controller(), c->gameObject()->GetComponent<AudioController>());
    ASSERT_TRUE(AudioListenerPro::Instance());
    EXPECT_EQ(sm->audioListener(), AudioListenerPro::Instance()->transform());
    EXPECT_EQ(sm->audioListener()->gameObject()->name(), "AudioListener");
    // Living in the persistent scene is what lets the listener outlast a change of scene.
    EXPECT_EQ(sm->audioListener()->gameObject()->scene().name(), "DontDestroyOnLoad");

    // A manager object that carries a controller already keeps it.
    GameObject* other = GameObject::Create("Other");
    // The controller sits on a child, so the manager has to search below its own object and not
    // just on it.
    AudioController* own = GameObject::Create("Mine", other->transform())->AddComponent<AudioController>();
    EXPECT_EQ(other->AddComponent<SoundManager>()->controller(), own);
    EXPECT_FALSE(other->transform()->Find("AudioController"));
}

TEST_F(SoundManagerTest, ControllerComesFromTheRegisteredTemplate) {
    // Registered before Make(), because the manager builds its controller while it is being set
    // up. The marker child shows that the template was used: a plain new object would not have
    // one.
    Prefabs::Register("AudioController", [](Transform* parent) {
        GameObject* go = GameObject::Create("AudioCtrlTemplate", parent);
        go->AddComponent<AudioController>();
        GameObject::Create("marker", go->transform());
        return go;
    });
    Make();
    Transform* c = host->transform()->Find("AudioController");
    ASSERT_TRUE(c);  // renamed
    EXPECT_TRUE(c->Find("marker"));
}

TEST_F(SoundManagerTest, StoredMuteFlagIsReadOnceAndOnlyOneMeansMuted) {
    struct Case {
        int stored;  // -1: absent
        bool muted;
    } cases[] = {{-1, false}, {0, false}, {1, true}, {5, false}};
    // Each round gets an empty store and a new manager, so no flag loaded by an earlier round can
    // answer for it.
    for (const Case& c : cases) {
        PlayerPrefs::DeleteAll();
        if (c.stored >= 0) PlayerPrefs::SetInt("game.mute", c.stored);
        SoundManager* sm = GameObject::Create("m")->AddComponent<SoundManager>();
        EXPECT_EQ(sm->mute(), c.muted) << c.stored;
        // Writes the opposite of what was loaded: stored 1 becomes 0, while 0, 5 and an absent key
        // become 1. A second read of the store would therefore flip the answer below.
        PlayerPrefs::SetInt("game.mute", 1 - (c.stored == 1));  // later store changes are not read again
        EXPECT_EQ(sm->mute(), c.muted) << c.stored;
    }
}

TEST_F(SoundManagerTest, StartWhileStoredMutedPlaysNothingUntilUnmuted) {
    PlayerPrefs::SetInt("game.mute", 1);
    SoundManager* sm = Make();
    sm->set_mute(sm->mute());  // what the framework does at start: only a load
    EXPECT_TRUE(sm->mute());
    sm->Play("blip");
    sm->Play("tune");
    EXPECT_TRUE(backend->voices().empty());
    // Music asked for while muted is remembered by name only. There is no audio object yet, so
    // musicPlayed() stays null until the unmute starts it.
    EXPECT_EQ(sm->musicPlayedID(), "tune");
    EXPECT_EQ(sm->musicPlayed(), nullptr);

    sm->set_mute(false);
    EXPECT_EQ(PlayerPrefs::GetInt("game.mute", -1), 0);
    ASSERT_TRUE(Sounding("tune"));
    EXPECT_TRUE(Sounding("tune")->loop);
    // The remembered name is used up by the unmute. If it stayed, a later unmute could start the
    // tune again.
    EXPECT_FALSE(sm->musicPlayedID());
    EXPECT_TRUE(sm->musicPlayed()->isPlaying());
}

TEST_F(SoundManagerTest, MutingWhilePlayingPausesTheMusicAndOnlyMusicAskedForWhileMutedReplays) {
    SoundManager* sm = Make();
    sm->Play("tune");
    AudioObject* tune = sm->musicPlayed();
    ASSERT_TRUE(tune);
    sm->Play("blip");
    sm->set_mute(true);
    EXPECT_EQ(PlayerPrefs::GetInt("game.mute", -1), 1);
    EXPECT_FALSE(Sounding("tune"));
    EXPECT_FLOAT_EQ(backend->Last("blip")->volume, 0.0f);  // a playing effect falls silent
    EXPECT_FALSE(sm->musicPlayedID());                      // nothing asked for while muted
    sm->Play("blip");
    // The count stays at 1: an effect asked for while muted is dropped, not kept for later as
    // music is.
    EXPECT_EQ(backend->StartCount("blip"), 1);

    sm->set_mute(false);  // the paused tune resumes; nothing is started again
    EXPECT_TRUE(Sounding("tune"));
    // A start count of 1 and the same audio object tell a resume from a restart, which would sound
    // the same to Sounding().
    EXPECT_EQ(backend->StartCount("tune"), 1);
    EXPECT_EQ(sm->musicPlayed(), tune);

    // Now two tunes compete: "tune" is paused and "tune2" is asked for. The request made while
    // muted wins, and the paused tune must not come back beside it.
    sm->set_mute(true);
    sm->Play("tune2");
    EXPECT_EQ(sm->musicPlayedID(), "tune2");
    sm->set_mute(false);
    EXPECT_TRUE(Sounding("tune2"));
    EXPECT_FALSE(Sounding("tune"));
    EXPECT_EQ(backend->StartCount("tune"), 1);
    EXPECT_FALSE(sm->musicPlayedID());
}

TEST_F(SoundManagerTest, MusicResumedByUnmuteTakesTheVolumeSetMeanwhile) {
    SoundManager* sm = Make();
    sm->Play("tune");
    sm->set_mute(true);
    // The music is paused at this point, so the new volume has to be applied when it resumes.
    sm->set_soundMusicVolume(0.2f);
    sm->set_mute(false);
    EXPECT_FLOAT_EQ(Sounding("tune")->volume, 0.2f);
}

TEST_F(SoundManagerTest, ARepeatedNameKeepsTheFirstClip) {
    SoundManager* sm = Make();
    sm->AddSound("blip", Clip("other", 1), false);
    sm->Play("blip");
    // The voice is looked up by sound name, but its clip field carries the clip's own name.
    // "other" here would mean the second registration had replaced the first.
    EXPECT_EQ(backend->Last("blip")->clip, "blip");
    ASSERT_TRUE(sm->HasSound("blip", sm->SOUND_EFFECT));
    // One sub-item means the repeated clip was not added as a variation of the sound either.
    EXPECT_EQ(sm->HasSound("blip", sm->SOUND_EFFECT)->subItems.size(), 1u);
    // HasSound searches just the category it is given and returns null for a category that doesn't
    // exist.
    EXPECT_FALSE(sm->HasSound("blip", sm->SOUND_MUSIC));
    EXPECT_FALSE(sm->HasSound("blip", "NO_SUCH_CATEGORY"));
    EXPECT_EQ(sm->HasSound("tune", sm->SOUND_MUSIC)->loop, AudioLoop::loopSubItem);
    EXPECT_EQ(sm->HasSound("blip", sm->SOUND_EFFECT)->loop, AudioLoop::none);
    sm->AddSound("none", nullptr, false);  // refused, with a warning
    EXPECT_FALSE(sm->HasSound("none", sm->SOUND_EFFECT));
    EXPECT_TRUE(Log::Contains("\"none\"", LogLevel::warning));
}

TEST_F(SoundManagerTest, PlaysWithTheStoredVolumesAndMusicReplacesMusic) {
    PlayerPrefs::SetFloat("SoundMusicVolume", 0.8f);
    PlayerPrefs::SetFloat("SoundEffectVolume", 0.6f);
    SoundManager* sm = Make();
    sm->Play("blip");
    EXPECT_FLOAT_EQ(backend->Last("blip")->volume, 0.6f);
    EXPECT_FALSE(backend->Last("blip")->loop);
    sm->Play("tune");
    EXPECT_FLOAT_EQ(Sounding("tune")->volume, 0.8f);
    // There is one music slot, so starting "tune2" ends "tune" without a stop request.
    sm->Play("tune2");
    EXPECT_FALSE(Sounding("tune"));
    EXPECT_FLOAT_EQ(Sounding("tune2")->volume, 0.8f);

    sm->SetSoundMusicVolume(0.5f, false);  // reaches the playing music, not the store
    EXPECT_FLOAT_EQ(Sounding("tune2")->volume, 0.5f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SoundMusicVolume"), 0.8f);
    // The plain setter also saves, unlike the call above with false.
    sm->set_soundEffectVolume(0.25f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SoundEffectVolume"), 0.25f);
    sm->set_mute(true);
    sm->SetSoundMusicVolume(0.9f, true);  // muted: stored, the paused music keeps its volume
    EXPECT_FLOAT_EQ(backend->Last("tune2")->volume, 0.0f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SoundMusicVolume"), 0.9f);
}

TEST_F(SoundManagerTest, VolumeToggleFlipsBetweenFullAndOff) {
    // Only exactly 0 turns the sound on. Anything above it counts as on, so even 0.01 goes to 0.
    struct Case {
        float from, to;
    } cases[] = {{0, 1}, {1, 0}, {0.5f, 0}, {0.01f, 0}};
    for (const Case& c : cases) EXPECT_EQ(SoundManager::ToggledVolume(c.from), c.to) << c.from;

    PlayerPrefs::SetFloat("SoundMusicVolume", 0.5f);
    SoundManager* sm = Make();
    // The stored 0.5 goes to 0 and then to 1: the toggle does not remember the level it switched
    // off. The default of -1 in the reads tells a stored 0 from a missing key.
    sm->set_soundMusicVolume(SoundManager::ToggledVolume(sm->soundMusicVolume()));
    EXPECT_EQ(PlayerPrefs::GetFloat("SoundMusicVolume", -1), 0.0f);
    sm->set_soundMusicVolume(SoundManager::ToggledVolume(sm->soundMusicVolume()));
    EXPECT_EQ(PlayerPrefs::GetFloat("SoundMusicVolume", -1), 1.0f);
}

TEST_F(SoundManagerTest, VolumesOutOfRangeAreBroughtIntoIt) {
    SoundManager* sm = Make();
    // NaN compares false with every bound, so an ordinary clamp could let it through. It has to
    // end as 0 both in the manager and in the store.
    struct Case {
        float set, got;
    } cases[] = {{1.5f, 1}, {-0.5f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}, {0.3f, 0.3f}};
    for (const Case& c : cases) {
        sm->set_soundEffectVolume(c.set);
        EXPECT_FLOAT_EQ(sm->soundEffectVolume(), c.got) << c.set;
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SoundEffectVolume", -1), c.got) << c.set;
    }
}

TEST_F(SoundManagerTest, StopRequests) {
    SoundManager* sm = Make();
    // Naming any music stops the music that plays, so "tune2" stops "tune". Effects and unknown
    // names leave it alone.
    struct Case {
        const char* id;
        bool musicStops;
    } cases[] = {{"", true}, {"tune", true}, {"tune2", true}, {"blip", false}, {"unknown", false}};
    for (const Case& c : cases) {
        sm->Play("tune");
        // The reference turns null when the audio object is destroyed, so it can be tested after
        // the object is gone. A raw pointer could not.
        ObjectRef<AudioObject> music = sm->musicPlayed();
        ASSERT_TRUE(music) << c.id;
        sm->StopSound(c.id);
        EXPECT_EQ(!Sounding("tune"), c.musicStops) << c.id;
        EXPECT_EQ(sm->musicPlayed() == nullptr, c.musicStops) << c.id;
        // The manager lets go of stopped music at once, but the object itself is destroyed only as
        // the frame runs.
        Frames(1);
        EXPECT_EQ(!music, c.musicStops) << c.id;
    }

    // Stopping music also forgets music waiting for unmute.
    sm->set_mute(true);
    sm->Play("tune2");
    sm->StopSound("");
    sm->set_mute(false);
    EXPECT_FALSE(Sounding("tune2"));

    // An effect fades out quickly.
    sm->Play("blip");
    sm->StopSound("blip");
    EXPECT_TRUE(backend->Last("blip")->stopped);
    EXPECT_FLOAT_EQ(backend->Last("blip")->fadeOut, 0.01f);
}

TEST_F(SoundManagerTest, UnknownNamesDoNothingAndSayNothing) {
    SoundManager* sm = Make();
    // Cleared after Make(), so that only messages from the three calls below count.
    Log::ClearCapture();
    sm->Play("nothing");
    sm->StopSound("nothing");
    sm->Play("");
    EXPECT_TRUE(backend->voices().empty());
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(SoundManagerTest, BackgroundSilencesAndRestoresWithoutTouchingTheStore) {
    PlayerPrefs::SetFloat("SoundMusicVolume", 0.8f);
    PlayerPrefs::SetFloat("SoundEffectVolume", 0.6f);
    SoundManager* sm = Make();
    sm->Play("tune");
    // Reads through Sounding(), which must not be null here. Going to the background therefore has
    // to lower the volume to 0 and leave the voice running, where muting pauses it.
    auto music = [&] { return Sounding("tune")->volume; };

    Engine::ApplicationPause(true);  // before the first resume notification: nothing
    EXPECT_FLOAT_EQ(music(), 0.8f);
    Engine::ApplicationPause(false);  // the first resume only marks the start
    EXPECT_FLOAT_EQ(music(), 0.8f);

    Engine::ApplicationPause(true);
    EXPECT_FLOAT_EQ(music(), 0.0f);
    EXPECT_FLOAT_EQ(sm->soundMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(sm->soundEffectVolume(), 0.0f);
    Engine::ApplicationPause(true);  // a second pause must not take the silence for the settings
    Engine::ApplicationPause(false);
    EXPECT_FLOAT_EQ(music(), 0.8f);
    EXPECT_FLOAT_EQ(sm->soundMusicVolume(), 0.8f);
    EXPECT_FLOAT_EQ(sm->soundEffectVolume(), 0.6f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SoundMusicVolume"), 0.8f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SoundEffectVolume"), 0.6f);

    sm->set_soundMusicVolume(0.3f);
    // Restoring the values saved by the earlier pause would bring back 0.8 here and undo the
    // user's 0.3.
    Engine::ApplicationPause(false);  // a resume without a pause restores nothing
    EXPECT_FLOAT_EQ(sm->soundMusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(music(), 0.3f);
}

TEST_F(SoundManagerTest, ContainerRegistersItsClipsByNameAndRemovesItself) {
    SoundManager* sm = Make();
    // The clip lists are filled after AddComponent, so the container can't register them at that
    // moment. They must be registered by the time Instantiate returns.
    const Prefab* p = Prefabs::Register("test.SceneSounds", [](Transform* parent) {
        GameObject* go = GameObject::Create("SceneSounds", parent);
        auto* c = go->AddComponent<Wren::SoundContainer>();
        c->effectClips = {Clip("pop", 0.1f), Clip("blip", 0.5f)};
        c->musicClips = {Clip("theme", 1)};
        return go;
    });
    ObjectRef<GameObject> go = Instantiate(*p);
    EXPECT_TRUE(sm->HasSound("pop", sm->SOUND_EFFECT));
    EXPECT_TRUE(sm->HasSound("theme", sm->SOUND_MUSIC));
    EXPECT_NEAR(sm->HasSound("blip", sm->SOUND_EFFECT)->subItems[0].clip->length(), 0.2f, 1e-4);  // first kept
    // The container's object removes itself, which shows one frame later.
    Frames(1);
    EXPECT_FALSE(go);

    // Through the locator the framework manager installs.
    GameObject* other = GameObject::Create("Other");
    SoundManager* located = other->AddComponent<SoundManager>();
    // The locator decides which manager receives the clips, even though a newer one exists. It
    // holds a plain pointer, so TearDown has to clear it before another test can follow it.
    SoundManager::SetLocator([sm] { return sm; });
    // The lists go in as constructor arguments because the clips are registered during
    // AddComponent itself. The first list is the music: "late" turns up under SOUND_MUSIC.
    GameObject::Create("More")->AddComponent<Wren::SoundContainer>(std::vector<AudioClipPtr>{Clip("late", 1)},
                                                                   std::vector<AudioClipPtr>{});
    EXPECT_TRUE(sm->HasSound("late", sm->SOUND_MUSIC));
    EXPECT_FALSE(located->HasSound("late", located->SOUND_MUSIC));
}
