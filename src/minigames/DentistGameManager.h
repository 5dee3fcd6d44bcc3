#pragma once
// The hospital's side of the dentist game: it opens "Scene_Dentist" behind the loading screen
// and, when the treatment reports "RemoveDentist" with its result, hands that result to the
// hospital's close callback. The dentist game itself knows the hospital only through those two
// bus messages.
#include "framework/MessageSystem.h"
#include "minigames/IMiniGameManager.h"

class DentistGameManager : public IMiniGameManager {
public:
    static constexpr const char* kSceneName = "Scene_Dentist";
    static constexpr const char* kStartMessage = "StartDentist";
    static constexpr const char* kCloseMessage = "RemoveDentist";

    DentistGameManager() = default;
    DentistGameManager(const DentistGameManager&) = delete;
    DentistGameManager& operator=(const DentistGameManager&) = delete;
    ~DentistGameManager() override;

    MiniGameType gameType() const { return m_GameType; }

    void Init(MiniGameType gameType, CloseCallback onCloseGame) override;
    void StartMiniGame(std::function<void()> callback) override;

private:
    void OnRemoveDentist(const MessageArgs* values);

    MiniGameType m_GameType = MiniGameType::dentist;
    CloseCallback m_OnCloseGame;
    bool m_Listening = false;
};
