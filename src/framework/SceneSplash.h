#pragma once
// The loading screen between the hospital and the dentist game. A static call records where to go
// and which bus message to send on arrival and loads "Scene_Splash" over what is loaded; the
// behaviour in that scene loads (or only waits for) the target, makes it active, sends the message
// and unloads itself. It stays up at least m_MinTime seconds of real time, its bar (when it has
// one) following the target's load.
#include <functional>
#include <string>

#include "framework/MessageSystem.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/Scene.h"

namespace engine { class Slider; }

class SceneSplash : public engine::Behaviour {
public:
    using Callback = std::function<void()>;

    static void StartLoading(const std::string& targetSceneName, const std::string& messageName,
                             Callback onLoadStart, Callback onComplete, MessageArgs values);
    static void JustStartLoading(const std::string& targetSceneName, const std::string& messageName,
                                 Callback onLoadStart, Callback onComplete, MessageArgs values);

    float m_MinTime = 0.1f;
    // The screen's progress bar: only shown, never read.
    engine::ObjectRef<engine::Slider> m_Bar;
    void Start() override;

    static inline const char* kSceneName = "Scene_Splash";
    static void ResetForTests();

private:
    static void Begin(const std::string& target, const std::string& message, Callback onStart,
                      Callback onComplete, MessageArgs values, bool justLoading);
    engine::Routine Run();
    engine::Routine Arrive(engine::Scene target);
    void ShowProgress(float progress);

    static inline std::string m_LoadSceneName;
    static inline std::string m_MessageName;
    static inline Callback m_OnStart;
    static inline Callback m_OnComplete;
    static inline MessageArgs m_PassValues;
    static inline bool m_JustLoading = false;

    double m_Time = 0.0;
    float m_WaitTime = 0.1f;
};
