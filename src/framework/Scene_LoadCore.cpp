/*
 * Runs a timed slider and a background load side by side and joins them at the end. Start launches
 * Tick, which moves the slider and calls LoadNextScene early on. Finish needs both a full slider
 * and the load operation, so it is called from Tick and, if the operation comes later, again from
 * the load's callback. OnNextScene then swaps the scenes, and OnApplicationPause can reach it
 * directly on resume.
 */
#include "framework/Scene_LoadCore.h"

#include "framework/GameManager.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/Slider.h"

void Scene_LoadCore::LogLine(const std::string& text) const {
    if (m_Log && engine::Log::Writes(engine::LogLevel::debug)) engine::Log::Debug("#StartScene#" + text);
}

void Scene_LoadCore::Start() {
    // Remembered now because OnNextScene unloads it after another scene has become active.
    m_CurrentScene = engine::SceneManager::GetActiveScene();
    if (m_Slider) m_Slider->set_value(0.0f);
    // Tick waits one step before it first reads m_StartLoad, which is set below after the
    // OnStartLoad hook.
    StartCoroutine(Tick(), "Tick");
    OnStartLoad();
    m_StartLoad = true;
}

engine::Routine Scene_LoadCore::Tick() {
    co_await engine::WaitForSecondsRealtime{m_DeltaTime};
    for (;;) {
        if (m_StartLoad && !GameManager::pause()) {
            // With the default speed and step the slider gains 10 * 0.02 = 0.2 per pass, so this
            // holds from the second pass on.
            if (!m_LoadSceneStart && m_Slider && m_Slider->value() >= 0.01f) {
                // One more step without a progress report before the load starts.
                co_await engine::WaitForSecondsRealtime{m_DeltaTime};
                m_LoadSceneStart = true;
                LogLine("[StartScene] Start Load Next Scene!");
                LoadNextScene();
            }
            if (m_Slider) {
                const float v = m_Slider->value();
                m_Slider->set_value(v + m_LoadSpeed * m_DeltaTime);
                if (v < 0.7f && m_Slider->value() >= 0.7f) LogLine("[StartScene] progress is over 70%!");
                // The value before the step must already be 0.9: a step from 0.8 to 1.0 does not
                // finish, the next one does.
                if (v >= 0.9f && m_Slider->value() >= 1.0f) {
                    LogLine(engine::Format("[StartScene] progress is {0}", m_Slider->value()));
                    StopAllCoroutines();
                    m_StartLoad = false;
                    Finish();
                    co_return;
                }
            }
        }
        OnProgress(m_Slider ? m_Slider->value() : 0.0f);
        co_await engine::WaitForSecondsRealtime{m_DeltaTime};
    }
}

void Scene_LoadCore::Finish() {
    if (m_Async) {
        m_WaitingForLoad = false;
        // A second reference, because OnNextScene resets m_Async while the operation is reporting
        // its completion. The handler is added before activation is allowed, so the completion
        // cannot slip past it.
        engine::AsyncOperationPtr op = m_Async;
        m_CompletedToken = op->AddCompleted([this](engine::AsyncOperation& a) { OnNextScene(&a); });
        op->set_allowSceneActivation(true);
    } else {
        // The slider ran ahead of the load's start: activate as soon as the operation exists.
        m_WaitingForLoad = true;
    }
}

void Scene_LoadCore::LoadNextScene() {
    // The manager outlives this scene: hold the loader weakly.
    engine::ObjectRef<Scene_LoadCore> self(this);
    GameManager::Instance()->LoadScene(
        m_NextSceneName, engine::LoadSceneMode::Additive,
        [self](const engine::AsyncOperationPtr& op) {
            if (Scene_LoadCore* me = self.get()) {
                me->m_Async = op;
                // The slider filled first and Finish left its mark; call it again now that there
                // is an operation.
                if (me->m_WaitingForLoad) me->Finish();
            }
        },
        nullptr,
        [self](const engine::AsyncOperationPtr& op) {
            if (Scene_LoadCore* me = self.get(); me && op) me->m_Async = op;
        });
}

void Scene_LoadCore::OnNextScene(engine::AsyncOperation*) {
    // The next scene is made active before the old one is unloaded. The argument is not used, so
    // null is accepted.
    engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneByName(m_NextSceneName));
    if (m_Async) m_Async->RemoveCompleted(m_CompletedToken);
    m_Async.reset();
    engine::SceneManager::UnloadSceneAsync(m_CurrentScene);
    GameManager::set_pause(false);
    OnCompleteLoad();
}

void Scene_LoadCore::OnApplicationPause(bool pause) {
    if (pause) return;
    // A load that completed while the application was in the background.
    const engine::Scene next = engine::SceneManager::GetSceneByName(m_NextSceneName);
    if (!GameManager::pause() && next.IsValid() && next.isLoaded()) {
        m_Async.reset();
        // Stops Tick, which could otherwise still reach Finish after the scenes have been swapped.
        StopAllCoroutines();
        OnNextScene(nullptr);
    }
}

void Scene_LoadCore::OnDestroy() { m_Async.reset(); }
