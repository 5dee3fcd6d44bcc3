/*
 * Runs one trip to the dentist scene and back. StartMiniGame stamps the start time and loads the
 * scene; the close message then brings the result to OnRemoveDentist, which counts it and calls
 * the callback given to Init. Init therefore has to come before a result can be passed on. The
 * start time is static, shared by all instances.
 */
#include "minigames/DentistGameManager.h"

#include <cmath>
#include <cstdint>

#include "framework/SceneSplash.h"
#include "platform/Counters.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Time.h"

DentistGameManager::~DentistGameManager() {
    s_OpenSince = -1.0;
    // The listener is bound to this object, so it must not outlive it.
    if (m_Listening)
        MessageSystem::RemoveListener(kCloseMessage, MessageSystem::Listener::Bind(this, &DentistGameManager::OnRemoveDentist));
}

void DentistGameManager::Init(MiniGameType gameType, CloseCallback onCloseGame) {
    m_GameType = gameType;
    m_OnCloseGame = std::move(onCloseGame);
    // A second Init replaces the type and callback but does not register again, which would report
    // one result twice.
    if (!m_Listening) {
        MessageSystem::AddListener(kCloseMessage, MessageSystem::Listener::Bind(this, &DentistGameManager::OnRemoveDentist));
        m_Listening = true;
    }
}

void DentistGameManager::OnRemoveDentist(const MessageArgs* values) {
    const bool success = MessageArg<bool>(values, 0, false);
    if (engine::Log::Writes(engine::LogLevel::debug)) engine::Log::Debug(engine::Format("牙医游戏，成功{0}", success));
    engine::Counters::Add(success ? "dentist_games_won" : "dentist_games_quit");
    CountStay(engine::Time::timeAsDouble());
    // Cleared after CountStay has read it and before the callback, which may start another trip.
    s_OpenSince = -1.0;
    if (m_OnCloseGame) m_OnCloseGame(m_GameType, values);
}

namespace {
// The frame clock sums float steps: a stay of 7 s may read 7.000001, which is no 8th second.
constexpr double kClockSlack = 0.001;
}  // namespace

void DentistGameManager::CountStay(double now) {
    if (s_OpenSince < 0.0 || now < s_OpenSince) return;
    // With the slack, 7.000001 s becomes 6.999001 and rounds up to 7, while 7.2 s still gives 8.
    engine::Counters::Max("dentist_longest_stay_seconds", static_cast<std::int64_t>(std::ceil(now - s_OpenSince - kClockSlack)));
}

void DentistGameManager::StartMiniGame(std::function<void()> callback) {
    engine::Counters::Add("dentist_games");
    s_OpenSince = engine::Time::timeAsDouble();
    SceneSplash::StartLoading(
        kSceneName, kStartMessage,
        [callback = std::move(callback)] {
            engine::Log::Debug("Loading界面加载完毕");
            if (callback) callback();
        },
        [] { engine::Log::Debug("游戏加载完毕"); }, MessageArgs{true});
}
