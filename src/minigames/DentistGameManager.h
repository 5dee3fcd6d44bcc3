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

    // The report's figures of the trips: counters "dentist_games", "dentist_games_won",
    // "dentist_games_quit" (left unfinished) and "dentist_longest_stay_seconds", game seconds from
    // the start of the loading screen to the result, rounded up. CountStay folds in a trip still
    // under way at `now` (a run that ends, or sticks, in the dentist scene shows it too).
    static void CountStay(double now);

private:
    void OnRemoveDentist(const MessageArgs* values);

    MiniGameType m_GameType = MiniGameType::dentist;
    CloseCallback m_OnCloseGame;
    bool m_Listening = false;
    // Game time the trip under way started; negative when none is.
    static inline double s_OpenSince = -1.0;
};
