#include <vector>

#include "EngineFixture.h"
#include "framework/GameManager.h"
#include "framework/MessageSystem.h"
#include "framework/SceneSplash.h"
#include "game/Scene_Game.h"
#include "framework/Scene_LoadCore.h"
#include "platform/GameObject.h"
#include "platform/PlayerPrefs.h"
#include "platform/Time.h"
#include "platform/ui/Slider.h"

using namespace engine;

namespace {

// A start scene like the game's, with a loader that records every progress report.
struct RecordingLoader : Scene_LoadCore {
    std::vector<float> reports;
    int completes = 0;
    void OnProgress(float p) override { reports.push_back(p); }
    void OnCompleteLoad() override { ++completes; }
};

class Boot : public testing_support::EngineTest {
protected:
    // Set by the "Start" scene's builder, so it is null until that scene is loaded and must not be
    // used once the scene is unloaded.
    RecordingLoader* loader = nullptr;
    std::filesystem::path dir;

    void SetUp() override {
        EngineTest::SetUp();
        GameManager::ResetForTests();
        SceneSplash::ResetForTests();
        dir = std::filesystem::temp_directory_path() / ("wardwalk-boot-" + std::to_string(::getpid()));
        // Leftovers under the same process id must go before PlayerPrefs opens the directory, or
        // old values would be read as stored ones.
        std::filesystem::remove_all(dir);
        PlayerPrefs::Open(dir);
        GameManager::RegisterTemplate();
        // The builder runs when the scene is loaded, not here, and writes to the fixture through
        // the captured this.
        SceneManager::RegisterScene("Start", [this] {
            auto* slider = GameObject::Create("Slider")->AddComponent<Slider>();
            loader = GameObject::Create("LoadCore")->AddComponent<RecordingLoader>();
            loader->m_NextSceneName = "Hospital";
            loader->m_Slider = slider;
        });
        SceneManager::RegisterScene("Hospital", [] { GameObject::Create("hospital"); });
        SceneManager::RegisterScene(SceneSplash::kSceneName,
                                    [] { GameObject::Create("SceneSplash")->AddComponent<SceneSplash>(); });
        SceneManager::RegisterScene("Other", [] { GameObject::Create("other"); });
    }
    void TearDown() override {
        EngineTest::TearDown();
        GameManager::ResetForTests();
        // Deleted last, so that anything saved while the engine and the manager go down is removed
        // too.
        std::filesystem::remove_all(dir);
    }
    // Frames of exactly the loader's step, so each frame is one slider step.
    static void Steps(int n) { Frames(n, 0.02f); }
};

TEST_F(Boot, SliderRunsAtItsFixedPaceThenActivatesTheNextScene) {
    SceneManager::LoadScene("Start");
    // The limit is 200 frames, 4 s at 0.02 s each. The result of the wait is not looked at, so the
    // condition is checked again below.
    FramesUntil([&] { return SceneManager::GetActiveScene().name() == "Hospital"; }, 200, 0.02f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Hospital");
    // The start scene goes away over the next frames, not at once.
    FramesUntil([&] { return !SceneManager::GetSceneByName("Start").IsValid(); }, 10, 0.02f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Hospital");
    EXPECT_FALSE(SceneManager::GetSceneByName("Start").IsValid()) << "the start scene is unloaded";
    EXPECT_FALSE(GameManager::pause());
}

TEST_F(Boot, SliderSequenceAndHeldStep) {
    SceneManager::LoadScene("Start");
    RecordingLoader* l = loader;
    const std::uint64_t loaderId = l->instanceId();  // the loader goes with its scene
    std::vector<float> seen;
    for (int i = 0; i < 12 && SceneManager::GetSceneByName("Start").IsValid(); ++i) {
        Steps(1);
        // The records are copied while the loader still exists, because they are destroyed with
        // it. The id, taken beforehand, answers whether it is alive without touching the pointer.
        if (IsAlive(loaderId)) seen = l->reports;
    }
    const std::vector<float> expected{0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
    // Five steps of 0.2 fill the slider. Further reports may follow them, so only the first five
    // are compared, with a tolerance because 0.2 is not exact in binary.
    ASSERT_GE(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-5) << i;
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Hospital");
}

TEST_F(Boot, GlobalPauseHoldsTheSlider) {
    SceneManager::LoadScene("Start");
    // Paused before the first frame. Twenty steps are four times what fills a running slider, yet
    // every report must repeat the first one, and the load must not have started, which also keeps
    // the loader pointer valid here.
    GameManager::set_pause(true);
    Steps(20);
    ASSERT_FALSE(loader->reports.empty());
    for (float r : loader->reports) EXPECT_FLOAT_EQ(r, loader->reports.front());
    EXPECT_FALSE(loader->loadSceneStart());
    GameManager::set_pause(false);
    FramesUntil([&] { return SceneManager::GetActiveScene().name() == "Hospital"; }, 200, 0.02f);
}

TEST_F(Boot, FastSliderWaitsForTheLoadBeforeActivating) {
    SceneManager::LoadScene("Start");
    loader->m_LoadSpeed = 1000.0f;  // full after one step, before any load exists
    FramesUntil([&] { return SceneManager::GetActiveScene().name() == "Hospital"; }, 200, 0.02f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Hospital");
}

// The settings' volumes are a first start's: a volume the player stored is kept, and only the one
// not stored yet is written from the settings.
TEST_F(Boot, ManagerAppliesItsSettingsVolumesOnlyWhereNoneIsStored) {
    // Stored before the first Instance() call, because creating the manager is what applies the
    // settings.
    PlayerPrefs::SetFloat("SoundMusicVolume", 0.25f);
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(GameManager::Instance(), gm) << "one instance";
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SoundMusicVolume", -1), 0.25f);
    EXPECT_FLOAT_EQ(GameManager::musicVolume(), 0.25f);
    // The fallback of -1 tells a volume that was really written from a key that is still missing.
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SoundEffectVolume", -1), GameManager::settings().effectVolume);
    EXPECT_EQ(Application::targetFrameRate(), GameManager::settings().targetFrame);
    EXPECT_EQ(gm->gameObject()->scene().name(), "DontDestroyOnLoad");
}

TEST_F(Boot, ManagerFlushesAtPauseFocusLossAndQuit) {
    GameManager::Instance();
    const auto file = PlayerPrefs::FilePath();
    const struct { const char* what; void (*act)(); } cases[] = {
        {"pause", [] { Engine::ApplicationPause(true); }},
        {"focus loss", [] { Engine::ApplicationFocus(false); }},
        {"quit", [] { Engine::ApplicationQuit(); }},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The counter gives each case a new value, so there is a real change waiting to be saved
        // before the event comes.
        PlayerPrefs::SetInt("probe", ++n);
        c.act();
        EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges()) << c.what;
    }
    PlayerPrefs::SetInt("probe", 99);
    Engine::ApplicationPause(false);
    Engine::ApplicationFocus(true);
    EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges()) << "resuming does not flush";
    // 1805 frames at 60 a second are just over 30 s, enough for one periodic flush.
    Frames(30 * 60 + 5);
    EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges()) << "the periodic flush";
}

// A crash costs at most 30 s on the player's clock: the periodic flush counts the frames' unscaled
// time, so it comes while the hospital waits (time scale 0, behind an advert), and a frame longer
// than the game's step limit counts in full; nor does it come early.
TEST_F(Boot, PeriodicFlushComesEvery30SecondsOfUnscaledTime) {
    GameManager::Instance();
    Frames(2);
    struct Case { const char* what; float timeScale; float dt; int frames; bool flushed; };
    // The rows come to 1500 frames or 25 s, 1802 frames or about 30.03 s, and 15 frames of 2 s or
    // 30 s. The second would never flush on scaled time, and the third would fall short if long
    // frames were clipped.
    for (const Case c : {Case{"25 s of play", 1.0f, 1.0f / 60.0f, 25 * 60, false},
                         Case{"30 s while the hospital waits", 0.0f, 1.0f / 60.0f, 30 * 60 + 2, true},
                         Case{"30 s in 2-second frames", 1.0f, 2.0f, 15, true}}) {
        Engine::ApplicationFocus(false);  // flushes: the interval starts anew
        Engine::ApplicationFocus(true);
        // Works out to 1516, 1818 and 2015, so every case stores a value different from the one
        // before.
        PlayerPrefs::SetInt("probe", static_cast<int>(c.dt * 1000) + c.frames);
        Time::set_timeScale(c.timeScale);
        Frames(c.frames, c.dt);
        // The time scale is global, so it is put back before the next case.
        Time::set_timeScale(1.0f);
        EXPECT_EQ(!PlayerPrefs::HasUnsavedChanges(), c.flushed) << c.what;
    }
}

TEST_F(Boot, FpsDisplayIsAddedAndRemoved) {
    GameManager::set_showFPS(true);
    // Switching on twice must still need only one switch off: a second display left behind would
    // show up in the last check.
    GameManager::set_showFPS(true);
    EXPECT_TRUE(GameManager::showFPS());
    GameManager::set_showFPS(false);
    Frames(1);
    EXPECT_FALSE(GameManager::showFPS());
}

TEST_F(Boot, LoadSceneReportsFullProgressOnceAndCompletesOnce) {
    SceneManager::SetLoadFrames(1);  // done within the first frame
    SceneManager::LoadScene("Start");
    int completes = 0;
    std::vector<float> progress;
    // With a one-frame load, full progress could be reported both while polling and on completion;
    // it must arrive exactly once. The scene is activated by the completion callback. The
    // callbacks hold references to locals, so the load has to finish within this test.
    GameManager::Instance()->LoadScene(
        "Other", LoadSceneMode::Additive, nullptr, [&](float p) { progress.push_back(p); },
        [&](const AsyncOperationPtr& op) {
            ++completes;
            op->set_allowSceneActivation(true);
        });
    Frames(10, 0.02f);
    EXPECT_EQ(completes, 1);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(std::count(progress.begin(), progress.end(), 1.0f), 1);
    EXPECT_TRUE(SceneManager::GetSceneByName("Other").isLoaded());
}

TEST_F(Boot, LoadingScreenGoesToItsTargetAndStaysItsMinimumTime) {
    SceneManager::LoadScene("Hospital");
    std::vector<std::string> got;
    // Turns the message's first argument into text, so got shows both that the message arrived and
    // which payload it carried. The listener is bound to this local's address and must be removed
    // before the test returns.
    struct R {
        std::vector<std::string>* got;
        void On(const MessageArgs* v) { got->push_back(MessageArg<bool>(v, 0) ? "true" : "false"); }
    } r{&got};
    MessageSystem::AddListener("Arrived", MessageSystem::Listener::Bind(&r, &R::On));
    int started = 0, completed = 0;
    SceneSplash::StartLoading("Other", "Arrived", [&] { ++started; }, [&] { ++completed; }, MessageArgs{true});
    FramesUntil([&] { return !got.empty(); }, 500, 0.02f);
    EXPECT_EQ(got, (std::vector<std::string>{"true"}));
    EXPECT_EQ(started, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Other");
    Frames(2);
    EXPECT_FALSE(SceneManager::GetSceneByName(SceneSplash::kSceneName).IsValid()) << "the splash unloads itself";

    // Back to an already loaded scene: at least 0.1 s of real time even so.
    got.clear();
    const double t0 = Time::realtimeSinceStartupAsDouble();
    // The payload is now false, which tells this arrival from the first, and both callbacks are
    // null, which the splash must accept.
    SceneSplash::JustStartLoading("Hospital", "Arrived", nullptr, nullptr, MessageArgs{false});
    FramesUntil([&] { return !got.empty(); }, 500, 0.02f);
    // The small allowance covers rounding in the difference of two clock readings.
    EXPECT_GE(Time::realtimeSinceStartupAsDouble() - t0, 0.1 - 1e-6);
    EXPECT_EQ(got, (std::vector<std::string>{"false"}));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Hospital");
    MessageSystem::RemoveAllListeners("Arrived");
}

}  // namespace
