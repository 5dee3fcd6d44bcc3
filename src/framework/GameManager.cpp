/*
 * Builds the manager object on first request and routes sound, settings, preference saving and
 * scene loads through it. Instance() instantiates the template, publishes the pointer and id, then
 * runs Init, which adds the sound manager before the settings are applied to it. The static sound
 * and frame-display calls go through Instance(), so the first of them may be what builds the
 * manager. From then on Update counts time toward a periodic flush, and pause, focus loss, quit
 * and destruction flush as well.
 */
#include "framework/GameManager.h"

#include "framework/FPSIndicator.h"
#include "framework/SoundManager.h"
#include "framework/UIButton.h"
#include "platform/AudioClip.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Prefab.h"
#include "platform/Time.h"

namespace {
constexpr float kFlushInterval = 30.0f;  // seconds of play between flushes: a crash loses at most this
}

// The builder only assembles the object; Init is run by Instance(), once the pointer is published.
void GameManager::RegisterTemplate() {
    engine::Prefabs::Register("GameManager", [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::Create("GameManager", parent);
        go->AddComponent<GameManager>();
        return go;
    });
}

GameManager* GameManager::Instance() {
    if (_this && engine::IsAlive(_thisId)) return _this;
    _this = nullptr;
    const engine::Prefab* prefab = engine::Prefabs::Find("GameManager");
    // A template registered earlier under this name is used as it is; the built-in one only fills
    // the gap.
    if (!prefab) {
        RegisterTemplate();
        prefab = engine::Prefabs::Find("GameManager");
    }
    engine::GameObject* go = engine::Instantiate(*prefab);
    _this = go->GetComponent<GameManager>();
    // Pointer and id must both be set before Init: Init reaches set_showFPS, which calls
    // Instance() again, and without them that call would build another manager, and so on without
    // end.
    _thisId = _this->instanceId();
    _this->Init();
    return _this;
}

// Forgets the manager without destroying its object, so the next Instance() builds a new one.
void GameManager::ResetForTests() {
    _this = nullptr;
    s_Pause = false;
    // The locator installed by OnInitSound would otherwise build a fresh manager for whatever
    // asks for the sounds next.
    SoundManager::SetLocator(nullptr);
}

const GameManagerData& GameManager::settings() { return GameManagerData::GetInstance(); }

void GameManager::Init() {
    // Must come first, since InitMainData uses m_SoundManager unchecked.
    OnInitSound();
    engine::Application::set_targetFrameRate(m_TargetFrame);
    InitMainData();
    engine::GameObject::DontDestroyOnLoad(gameObject());
}

void GameManager::OnInitSound() {
    m_SoundManager = gameObject()->AddComponent<SoundManager>();
    // Scene clip lists and the dentist sounds reach the sound manager through the framework.
    SoundManager::SetLocator([] { return GameManager::Instance()->soundManager(); });
    // Reading the stored flag and writing it back only loads it.
    m_SoundManager->set_mute(m_SoundManager->mute());
    m_SoundManager->AddSound("default-click", engine::AudioClips::Find("default-click"), false);
}

void GameManager::InitMainData() {
    const GameManagerData& data = settings();
    set_showFPS(data.showFPS);
    // The asset's volumes are the first start's: a volume the player set (stored) is kept.
    m_SoundManager->ApplyDefaultVolumes(data.musicVolume, data.effectVolume);
    for (const std::string& clip : data.effectClips) m_SoundManager->AddSound(clip, engine::AudioClips::Find(clip), false);
    for (const std::string& clip : data.musicClips) m_SoundManager->AddSound(clip, engine::AudioClips::Find(clip), true);
    // With no name in the settings, the buttons' global sound id is left as it was.
    if (!data.buttonGlobalSound.empty()) {
        m_SoundManager->AddSound(data.buttonGlobalSound, engine::AudioClips::Find(data.buttonGlobalSound), false);
        UIButton::clickSoundGlobalID = data.buttonGlobalSound;
    }
    // Runs after Init has applied m_TargetFrame, so the settings' rate is the one that stays.
    engine::Application::set_targetFrameRate(data.targetFrame);
}

void GameManager::OnInitTargetFrame() { engine::Application::set_targetFrameRate(m_TargetFrame); }

void GameManager::set_showFPS(bool on) {
    GameManager* gm = Instance();
    // The child is looked up by name, so switching the display on twice does not add a second one.
    engine::Transform* existing = gm->transform()->Find("FPSIndicator");
    if (on) {
        if (!existing) {
            engine::GameObject* child = engine::GameObject::Create("FPSIndicator", gm->transform());
            child->AddComponent<FPSIndicator>();
        }
    } else if (existing) {
        engine::GameObject::Destroy(existing->gameObject());
    }
}

bool GameManager::showFPS() {
    engine::Transform* t = Instance()->transform()->Find("FPSIndicator");
    // A child already marked destroyed counts as hidden, even if Find still returns it.
    return t && !t->gameObject()->destroyed();
}

bool GameManager::mute() { return Instance()->m_SoundManager->mute(); }
void GameManager::set_mute(bool v) { Instance()->m_SoundManager->set_mute(v); }
float GameManager::musicVolume() { return Instance()->m_SoundManager->soundMusicVolume(); }
void GameManager::set_musicVolume(float v) { Instance()->m_SoundManager->set_soundMusicVolume(v); }
float GameManager::effectVolume() { return Instance()->m_SoundManager->soundEffectVolume(); }
void GameManager::set_effectVolume(float v) { Instance()->m_SoundManager->set_soundEffectVolume(v); }
void GameManager::PlaySound(const std::string& id) { Instance()->m_SoundManager->Play(id); }
void GameManager::StopSound(const std::string& id) { Instance()->m_SoundManager->StopSound(id); }
void GameManager::AddSound(const std::string& id, engine::AudioClipPtr audioClip, bool isMusic) {
    Instance()->m_SoundManager->AddSound(id, std::move(audioClip), isMusic);
}

// ---------------------------------------------------------------- scene loading

void GameManager::LoadScene(const std::string& sceneName, engine::LoadSceneMode loadSceneMode,
                            LoadCallback onLoadStart, ProgressCallback onProgress, LoadCallback onComplete) {
    StartCoroutine(LoadSceneRoutine(sceneName, loadSceneMode, std::move(onLoadStart), std::move(onProgress),
                                    std::move(onComplete)),
                   "LoadScene");
}

// The arguments are taken by value because the routine outlives the call that started it;
// references could dangle after the first wait.
engine::Routine GameManager::LoadSceneRoutine(std::string sceneName, engine::LoadSceneMode mode,
                                              LoadCallback onLoadStart, ProgressCallback onProgress,
                                              LoadCallback onComplete) {
    co_await engine::WaitForEndOfFrame{};
    engine::AsyncOperationPtr op = engine::SceneManager::LoadSceneAsync(sceneName, mode);
    // None of the callbacks run in this case.
    if (!op) co_return;  // an unknown scene: the scene manager has logged it
    op->set_allowSceneActivation(false);
    if (onLoadStart) onLoadStart(op);
    co_await engine::WaitForEndOfFrame{};
    while (!op->isDone()) {
        // Progress of 0.45 is reported as 0.45, while 0.9 or more is reported as 1 and ends the
        // loop. The loop cannot wait for isDone alone, because activation is still held. If the
        // operation is already done at the first check, onProgress is not called at all, but
        // onComplete still is.
        const float p = op->progress() < 0.9f ? op->progress() : 1.0f;
        if (onProgress) onProgress(p);
        if (p >= 1.0f) break;
        co_await engine::WaitForEndOfFrame{};
    }
    if (onComplete) onComplete(op);
}

// ---------------------------------------------------------------- flushing the store

void GameManager::Flush(const char* why) {
    // Reset before the save, so a failed write is logged once and tried again at the next interval
    // or event, not on every frame.
    m_SinceFlush = 0.0f;
    if (!engine::PlayerPrefs::Save()) engine::Log::Error(std::string("preferences not written at ") + why);
}

void GameManager::Update() {
    // F3 shows or hides the frame-time display in every scene.
    if (engine::Input::GetKeyDown(engine::Key::F3)) set_showFPS(!showFPS());
    // Unscaled time keeps the count running while game time is slowed or stopped. At 60 frames a
    // second the limit is reached after about 1800 frames, and any other flush starts the count
    // again.
    m_SinceFlush += engine::Time::unscaledDeltaTime();
    if (m_SinceFlush >= kFlushInterval) Flush("the periodic flush");
}

void GameManager::OnApplicationPause(bool paused) {
    if (paused) Flush("application pause");
}
void GameManager::OnApplicationFocus(bool focused) {
    if (!focused) Flush("focus loss");
}
void GameManager::OnApplicationQuit() { Flush("quit"); }
void GameManager::OnDestroy() {
    Flush("manager destruction");
    // Clears the pointer only if it is still this manager's, so a replacement stays published.
    if (_this == this) _this = nullptr;
}
