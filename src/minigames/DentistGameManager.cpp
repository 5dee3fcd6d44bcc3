#include "minigames/DentistGameManager.h"

#include "framework/SceneSplash.h"
#include "platform/Counters.h"
#include "platform/Format.h"
#include "platform/Log.h"

DentistGameManager::~DentistGameManager() {
    if (m_Listening)
        MessageSystem::RemoveListener(kCloseMessage, MessageSystem::Listener::Bind(this, &DentistGameManager::OnRemoveDentist));
}

void DentistGameManager::Init(MiniGameType gameType, CloseCallback onCloseGame) {
    m_GameType = gameType;
    m_OnCloseGame = std::move(onCloseGame);
    if (!m_Listening) {
        MessageSystem::AddListener(kCloseMessage, MessageSystem::Listener::Bind(this, &DentistGameManager::OnRemoveDentist));
        m_Listening = true;
    }
}

void DentistGameManager::OnRemoveDentist(const MessageArgs* values) {
    const bool success = MessageArg<bool>(values, 0, false);
    engine::Log::Debug(engine::Format("牙医游戏，成功{0}", success));
    if (success) engine::Counters::Add("dentist_games_won");
    if (m_OnCloseGame) m_OnCloseGame(m_GameType, values);
}

void DentistGameManager::StartMiniGame(std::function<void()> callback) {
    engine::Counters::Add("dentist_games");
    SceneSplash::StartLoading(
        kSceneName, kStartMessage,
        [callback = std::move(callback)] {
            engine::Log::Debug("Loading界面加载完毕");
            if (callback) callback();
        },
        [] { engine::Log::Debug("游戏加载完毕"); }, MessageArgs{true});
}
