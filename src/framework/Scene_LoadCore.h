#pragma once
// The start scene's loader: fills a progress slider at a fixed pace on real time, loads the
// hospital in the background, and once the slider is full lets it activate, makes it the active
// scene and unloads the start scene.
#include <string>

#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/Scene.h"

namespace engine { class Slider; }

class Scene_LoadCore : public engine::Behaviour {
public:
    std::string m_NextSceneName = "Game";
    engine::Slider* m_Slider = nullptr;
    float m_LoadSpeed = 10.0f;
    bool m_Log = false;
    float m_DeltaTime = 0.02f;

    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool pause) override;

    virtual void LoadNextScene();
    virtual void OnStartLoad() {}
    virtual void OnCompleteLoad() {}
    virtual void OnProgress(float /*progress*/) {}
    virtual void OnNextScene(engine::AsyncOperation* async);
    virtual engine::Routine Tick();

    bool startLoad() const { return m_StartLoad; }
    bool loadSceneStart() const { return m_LoadSceneStart; }

protected:
    engine::Scene m_CurrentScene;
    bool m_StartLoad = false;
    bool m_LoadSceneStart = false;
    engine::AsyncOperationPtr m_Async;

private:
    void LogLine(const std::string& text) const;
    void Finish();
    int m_CompletedToken = 0;
    bool m_WaitingForLoad = false;
};
