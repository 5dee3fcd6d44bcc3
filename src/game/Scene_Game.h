#pragma once
// The hospital scene's controller. It initialises the hospital in a fixed order, announces the end
// of initialisation over the bus, and then drives every frame itself, so that one flag (`pause`)
// freezes characters, rooms, timers and the tweens on the manual clock. It also keeps the registry
// of mini-games and switches the hospital off while one runs.
#include <functional>
#include <map>
#include <memory>

#include "hospital_ui/IMiniGameLauncher.h"
#include "minigames/IMiniGameManager.h"
#include "platform/Component.h"
#include "platform/GameObject.h"

class MainUIManager;
namespace engine {
class Button;
}

class Scene_Game : public engine::Behaviour, public IMiniGameLauncher {
public:
    static Scene_Game* GetInstance() { return m_Instance; }

    bool pause() const { return m_Pause; }
    // The HUD controller on the same scene object (none in a bare test scene).
    MainUIManager* ui() const { return m_Ui; }
    void set_pause(bool v) { m_Pause = v; }
    const std::map<MiniGameType, std::unique_ptr<IMiniGameManager>>& m_MiniGames() const { return m_MiniGameMap; }
    // Adds a mini-game manager under its type (replacing one already there).
    void RegisterMiniGame(MiniGameType type, std::unique_ptr<IMiniGameManager> manager);

    // Starts the mini-game of that type; `onComplete` receives true when it was completed.
    void StartMiniGame(MiniGameType miniGameType, std::function<void(bool)> onComplete) override;
    // The hospital camera and the whole HUD go off while a screen of its own covers the view (a
    // mini-game, the dentist game's character selection), so that nothing of the hospital is drawn
    // under it; back on, both show again.
    void SetHospitalShown(bool shown);
    // Saves the hospital's own records and sends "message.save" so that every room saves itself.
    void Save();

    std::function<void(bool)> onMiniGameComplete;
    bool m_DebugActive = false;
    // Shown only while m_DebugActive; each click gives the player 1000.
    engine::ObjectRef<engine::Button> m_DebugAddCashBtn;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

protected:
    virtual void StartGame() {}

private:
    void Init();
    void InitMiniGames();
    void IntoMiniGame();
    void OnCloseMiniGame(MiniGameType gameType, const MessageArgs* values);
    void BackFromMiniGame();
    void OnDebugAddCash();

    static inline Scene_Game* m_Instance = nullptr;
    bool m_Pause = false;
    MainUIManager* m_Ui = nullptr;
    int m_DebugClickListener = 0;
    std::map<MiniGameType, std::unique_ptr<IMiniGameManager>> m_MiniGameMap;
};
