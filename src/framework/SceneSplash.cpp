/*
 * Carries a scene switch through an additively loaded splash scene. The request sits in static
 * fields because the behaviour that serves it exists only once the splash scene is there. Begin
 * fills them and loads the splash; Start then runs Run, which makes the splash active and either
 * loads the target or goes straight to Arrive. Arrive waits for the target and the minimum time,
 * then hands over and unloads the splash.
 */
#include "framework/SceneSplash.h"

#include "framework/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/Slider.h"

// The statics outlive each splash instance, so a finished request stays in them until it is
// overwritten or cleared here.
void SceneSplash::ResetForTests() {
    m_LoadSceneName.clear();
    m_MessageName.clear();
    m_OnStart = nullptr;
    m_OnComplete = nullptr;
    m_PassValues.clear();
    m_JustLoading = false;
}

void SceneSplash::Begin(const std::string& target, const std::string& message, Callback onStart, Callback onComplete,
                        MessageArgs values, bool justLoading) {
    // One pending switch at a time: a second call before the first has finished overwrites it.
    m_LoadSceneName = target;
    m_MessageName = message;
    m_OnStart = std::move(onStart);
    m_OnComplete = std::move(onComplete);
    m_PassValues = std::move(values);
    m_JustLoading = justLoading;
    // The request is recorded before this call, since Run reads it as soon as the splash scene is
    // up.
    GameManager::Instance()->LoadScene(kSceneName, engine::LoadSceneMode::Additive, nullptr, nullptr,
                                       [](const engine::AsyncOperationPtr& op) {
                                           if (op) op->set_allowSceneActivation(true);
                                       });
}

void SceneSplash::StartLoading(const std::string& targetSceneName, const std::string& messageName,
                               Callback onLoadStart, Callback onComplete, MessageArgs values) {
    Begin(targetSceneName, messageName, std::move(onLoadStart), std::move(onComplete), std::move(values), false);
}

void SceneSplash::JustStartLoading(const std::string& targetSceneName, const std::string& messageName,
                                   Callback onLoadStart, Callback onComplete, MessageArgs values) {
    Begin(targetSceneName, messageName, std::move(onLoadStart), std::move(onComplete), std::move(values), true);
}

void SceneSplash::Start() {
    m_WaitTime = 0.1f;
    StartCoroutine(Run(), "Run");
}

engine::Routine SceneSplash::Run() {
    for (;;) {
        const engine::Scene splash = engine::SceneManager::GetSceneByName(kSceneName);
        if (splash.IsValid() && splash.isLoaded()) {
            engine::SceneManager::SetActiveScene(splash);
            break;
        }
        co_await engine::WaitForSecondsRealtime{m_WaitTime};
    }
    // The minimum time counts from here, so the wait for the splash scene itself is not part of
    // it.
    m_Time = engine::Time::realtimeSinceStartupAsDouble();
    if (m_OnStart) m_OnStart();

    if (!m_JustLoading) {
        // The callbacks are held by the load and may run after this object is gone, hence the weak
        // reference.
        engine::ObjectRef<SceneSplash> self(this);
        GameManager::Instance()->LoadScene(
            m_LoadSceneName, engine::LoadSceneMode::Additive, nullptr,
            [self](float progress) {
                if (SceneSplash* me = self.get()) me->ShowProgress(progress);
            },
            [self](const engine::AsyncOperationPtr& op) {
                SceneSplash* me = self.get();
                if (!me || !op) return;
                op->set_allowSceneActivation(true);
                // The empty scene makes Arrive look the target up by name until it is loaded.
                me->StartCoroutine(me->Arrive(engine::Scene()), "Arrive");
            });
        co_return;
    }
    // Nothing is loaded here: if the target cannot be found yet, Arrive polls for it.
    co_await Arrive(engine::SceneManager::GetSceneByName(m_LoadSceneName));
}

engine::Routine SceneSplash::Arrive(engine::Scene target) {
    if (!target.IsValid()) {
        // Loading: wait until the target has been activated.
        for (;;) {
            target = engine::SceneManager::GetSceneByName(m_LoadSceneName);
            if (target.IsValid() && target.isLoaded()) break;
            co_await engine::WaitForSecondsRealtime{m_WaitTime};
        }
    }
    // Checked once per wait step: with both times at 0.1, a target ready after 0.03 s waits one
    // step and goes on at about 0.13 s.
    while (engine::Time::realtimeSinceStartupAsDouble() - m_Time < m_MinTime)
        co_await engine::WaitForSecondsRealtime{m_WaitTime};

    ShowProgress(1.0f);
    if (m_OnComplete) m_OnComplete();
    // The message goes out after the target is active, and the unload comes last because this
    // behaviour lives in the splash scene.
    engine::SceneManager::SetActiveScene(target);
    MessageSystem::TriggerListener(m_MessageName, &m_PassValues);
    engine::SceneManager::UnloadSceneAsync(kSceneName);
}

void SceneSplash::ShowProgress(float progress) {
    if (engine::Slider* bar = m_Bar.get()) bar->set_value(progress);
}
