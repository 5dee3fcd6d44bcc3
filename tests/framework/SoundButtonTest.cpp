// The two volume toggles: each shows its state when it appears and flips its volume between full
// and off, stored, on a click.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "EngineFixture.h"
#include "framework/GameManager.h"
#include "framework/UIButton.h"
#include "framework/UIMusicButton.h"
#include "framework/UISoundButton.h"
#include "platform/AudioManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace engine;

namespace {

struct Kind {
    const char* name;
    const char* key;
    std::function<float()> volume;
    std::function<void(float)> setVolume;
    std::function<Behaviour*(GameObject*, GameObject* on, GameObject* off)> make;
};

template <typename T>
Behaviour* MakeToggle(GameObject* go, GameObject* on, GameObject* off) {
    T* t = go->AddComponent<T>();
    t->m_On = on;
    t->m_Off = off;
    return t;
}

const Kind kKinds[] = {
    {"music", "SoundMusicVolume", [] { return GameManager::musicVolume(); },
     [](float v) { GameManager::set_musicVolume(v); }, MakeToggle<UIMusicButton>},
    {"effects", "SoundEffectVolume", [] { return GameManager::effectVolume(); },
     [](float v) { GameManager::set_effectVolume(v); }, MakeToggle<UISoundButton>},
};

class SoundButtonTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameManager::ResetForTests();
        PlayerPrefs::DeleteAll();
        AudioController::SetBackend(std::make_unique<SilentAudioBackend>());
        canvas = CreateUIObject("Canvas")->AddComponent<Canvas>();
    }
    void TearDown() override {
        EngineTest::TearDown();
        GameManager::ResetForTests();
        AudioController::SetBackend(nullptr);
        PlayerPrefs::DeleteAll();
    }
    // A button with its on and off pictures; the toggle is added while the object is hidden, so
    // that it first shows its state when the object appears.
    UIButton* Build(const Kind& k) {
        GameObject* go = CreateUIObject(k.name, canvas->transform());
        go->SetActive(false);
        go->AddComponent<Image>();
        UIButton* button = go->AddComponent<UIButton>();
        on = CreateUIObject("On", go->transform());
        off = CreateUIObject("Off", go->transform());
        k.make(go, on, off);
        return button;
    }
    Canvas* canvas = nullptr;
    GameObject* on = nullptr;
    GameObject* off = nullptr;
};

TEST_F(SoundButtonTest, ShowsTheStateWhenItAppearsAndFlipsBetweenFullAndOff) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        k.setVolume(0.5f);
        UIButton* button = Build(k);
        button->gameObject()->SetActive(true);
        EXPECT_TRUE(on->activeSelf());
        EXPECT_FALSE(off->activeSelf());
        Frames(1);  // subscribed before the first frame
        button->onClick.Invoke();
        EXPECT_EQ(k.volume(), 0.0f);  // 0.5 counts as on: the first press turns it off
        EXPECT_EQ(PlayerPrefs::GetFloat(k.key, -1), 0.0f);
        EXPECT_FALSE(on->activeSelf());
        EXPECT_TRUE(off->activeSelf());
        button->onClick.Invoke();
        EXPECT_EQ(k.volume(), 1.0f);
        EXPECT_EQ(PlayerPrefs::GetFloat(k.key, -1), 1.0f);
        EXPECT_TRUE(on->activeSelf());
        EXPECT_FALSE(off->activeSelf());

        // Changed elsewhere while hidden: the button catches up when it shows again.
        button->gameObject()->SetActive(false);
        k.setVolume(0.0f);
        button->gameObject()->SetActive(true);
        EXPECT_FALSE(on->activeSelf());
        EXPECT_TRUE(off->activeSelf());
    }
}

TEST_F(SoundButtonTest, TheTwoTogglesLeaveEachOthersVolumeAlone) {
    GameManager::set_musicVolume(1.0f);
    GameManager::set_effectVolume(1.0f);
    UIButton* music = Build(kKinds[0]);
    music->gameObject()->SetActive(true);
    Frames(1);
    music->onClick.Invoke();
    EXPECT_EQ(GameManager::musicVolume(), 0.0f);
    EXPECT_EQ(GameManager::effectVolume(), 1.0f);
}

// The framework settings' volumes are what a first start stores; a volume already in the store
// (set by the player) is kept at every later start, each volume on its own.
TEST_F(SoundButtonTest, AStartKeepsStoredVolumesAndStoresTheSettingsOnlyWhereNoneIs) {
    const float asset = GameManager::settings().musicVolume;
    ASSERT_EQ(GameManager::settings().effectVolume, asset) << "the cases below assume equal authored volumes";
    struct Case {
        const char* name;
        std::optional<float> music, effect;  // stored before the start
    } cases[] = {
        {"first start", std::nullopt, std::nullopt},
        {"both set", 0.25f, 0.0f},
        {"only music set", 0.4f, std::nullopt},
        {"only effects set", std::nullopt, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine::ResetWorld();
        GameManager::ResetForTests();
        PlayerPrefs::DeleteAll();
        if (c.music) PlayerPrefs::SetFloat("SoundMusicVolume", *c.music);
        if (c.effect) PlayerPrefs::SetFloat("SoundEffectVolume", *c.effect);
        GameManager::Instance();
        EXPECT_FLOAT_EQ(GameManager::musicVolume(), c.music.value_or(asset));
        EXPECT_FLOAT_EQ(GameManager::effectVolume(), c.effect.value_or(asset));
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SoundMusicVolume", -1), c.music.value_or(asset));
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SoundEffectVolume", -1), c.effect.value_or(asset));
    }
}

}  // namespace
