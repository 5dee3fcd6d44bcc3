#pragma once
// The framework's persistent manager: created on first use from the "GameManager" template, it
// hosts the sound manager and the frame-time display, applies the framework settings, flushes the
// preferences store at the application's pause, focus loss and quit (and every 30 s of play), and
// owns the routine through which every scene is loaded.
#include <cstdint>
#include <functional>
#include <string>

#include "framework/GameManagerData.h"
#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/Scene.h"

class SoundManager;
#include "platform/AudioClip.h"

class GameManager : public engine::Behaviour {
public:
    using LoadCallback = std::function<void(const engine::AsyncOperationPtr&)>;
    using ProgressCallback = std::function<void(float)>;

    static GameManager* Instance();

    static bool pause() { return s_Pause; }
    static void set_pause(bool v) { s_Pause = v; }
    static const GameManagerData& settings();

    // True adds a "FPSIndicator" child showing the frame time; false removes it.
    static void set_showFPS(bool on);
    static bool showFPS();

    static bool mute();
    static void set_mute(bool v);
    static float musicVolume();
    static void set_musicVolume(float v);
    static float effectVolume();
    static void set_effectVolume(float v);
    static void PlaySound(const std::string& id);
    static void StopSound(const std::string& id);
    static void AddSound(const std::string& id, engine::AudioClipPtr audioClip, bool isMusic);

    // Loads a scene through the manager's routine: end of frame, start the load with activation
    // held (onLoadStart gets the operation), report progress each frame end until 0.9 (reported
    // as 1), then onComplete. The caller lets the scene activate.
    virtual void LoadScene(const std::string& sceneName, engine::LoadSceneMode loadSceneMode,
                           LoadCallback onLoadStart, ProgressCallback onProgress, LoadCallback onComplete);

    void OnInitTargetFrame();
    SoundManager* soundManager() const { return m_SoundManager; }

    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // The template's builder, registered under "GameManager".
    static void RegisterTemplate();
    static void ResetForTests();

    int m_TargetFrame = 60;

private:
    void Init();
    void OnInitSound();
    void InitMainData();
    void Flush(const char* why);
    engine::Routine LoadSceneRoutine(std::string sceneName, engine::LoadSceneMode mode, LoadCallback onLoadStart,
                                     ProgressCallback onProgress, LoadCallback onComplete);

    static inline GameManager* _this = nullptr;
    // Its id, asked before _this is touched: a world reset frees the manager without its OnDestroy.
    static inline std::uint64_t _thisId = 0;
    static inline bool s_Pause = false;
    SoundManager* m_SoundManager = nullptr;
    float m_SinceFlush = 0.0f;
};
