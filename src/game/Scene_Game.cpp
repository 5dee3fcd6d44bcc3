#include "game/Scene_Game.h"

#include "ads/WrenAdsManager.h"
#include "avatars/AvatarManager.h"
#include "avatars/PlayerManager.h"
#include "framework/GameConst.h"
#include "framework/MessageSystem.h"
#include "hospital/GameEventManager.h"
#include "hospital/PlayerWallet.h"
#include "hospital_ui/CameraManager.h"
#include "hospital_ui/MainUIManager.h"
#include "minigames/DentistGameManager.h"
#include "platform/Counters.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "platform/ui/Button.h"

void Scene_Game::Awake() {
    m_Instance = this;
    IMiniGameLauncher::set_current(this);
    // Registered when the controller is made, so that a test may put its own in its place before
    // the first frame initialises them all.
    RegisterMiniGame(MiniGameType::dentist, std::make_unique<DentistGameManager>());
}

void Scene_Game::OnDestroy() {
    if (engine::Button* button = m_DebugAddCashBtn.get()) button->onClick.RemoveListener(m_DebugClickListener);
    if (m_Instance == this) m_Instance = nullptr;
    IMiniGameLauncher::clear_current(this);
}

void Scene_Game::Start() {
    m_Pause = false;
    MessageSystem::set_log(false);
    m_Ui = gameObject()->GetComponent<MainUIManager>();
    if (engine::Button* button = m_DebugAddCashBtn.get()) {
        button->gameObject()->SetActive(m_DebugActive);
        m_DebugClickListener = button->onClick.AddListener([this] { OnDebugAddCash(); });
    }
    Init();
}

void Scene_Game::Init() {
    InitMiniGames();
    // The rooms read the completed events when they hear "init", so they are loaded first.
    GameEventManager::GetInstance()->Init();
    if (PlayerManager* player = PlayerManager::GetInstance()) player->Init();
    // The customer manager joins "message.update" and "message.save" before anyone hears "init".
    AvatarManager::GetInstance()->Init();
    const MessageArgs args{true};
    MessageSystem::TriggerListener(GameConst::Message_Init(), &args);
    StartGame();
}

void Scene_Game::RegisterMiniGame(MiniGameType type, std::unique_ptr<IMiniGameManager> manager) {
    if (!manager) {
        m_MiniGameMap.erase(type);
        return;
    }
    m_MiniGameMap[type] = std::move(manager);
}

void Scene_Game::InitMiniGames() {
    for (auto& [type, manager] : m_MiniGameMap) {
        const MiniGameType t = type;
        manager->Init(t, [this](MiniGameType gameType, const MessageArgs* values) { OnCloseMiniGame(gameType, values); });
    }
}

void Scene_Game::Update() {
    if (m_Pause) return;
    const float dt = engine::Time::deltaTime();
    // Tweens on the manual clock (the progress bars) move only here, so they stop while paused.
    engine::Tweens::ManualUpdate(dt, dt);
    if (PlayerManager* player = PlayerManager::GetInstance()) player->DoUpdate(dt);
    MessageSystem::TriggerListenerWith(GameConst::Message_Update(), dt);
}

void Scene_Game::StartMiniGame(MiniGameType miniGameType, std::function<void(bool)> onComplete) {
    onMiniGameComplete = std::move(onComplete);
    m_Pause = true;
    auto it = m_MiniGameMap.find(miniGameType);
    if (it != m_MiniGameMap.end()) {
        it->second->StartMiniGame([this] { IntoMiniGame(); });
        return;
    }
    engine::Log::Warning(engine::Format("没有{0}小游戏", MiniGameTypeName(miniGameType)));
    // Nothing would ever unpause the hospital: give the caller its failure and carry on.
    m_Pause = false;
    if (auto cb = std::move(onMiniGameComplete)) {
        onMiniGameComplete = nullptr;
        cb(false);
    }
}

void Scene_Game::OnDebugAddCash() {
    if (!m_DebugActive) return;
    // Through the wallet, so that a cash buff running now is not stored with the gift.
    if (PlayerManager* player = PlayerManager::GetInstance()) PlayerWallet::Earn(*player, 1000);
    const MessageArgs args{std::int32_t{1000}};
    MessageSystem::TriggerListener(GameConst::Message_Change_Cash(), &args);
}

void Scene_Game::IntoMiniGame() {
    m_Pause = true;
    SetHospitalShown(false);
}

void Scene_Game::SetHospitalShown(bool shown) {
    if (CameraManager* camera = CameraManager::GetInstance()) camera->set_activeCamera(shown);
    if (m_Ui) m_Ui->set_showAll(shown);
}

void Scene_Game::OnCloseMiniGame(MiniGameType gameType, const MessageArgs* values) {
    const bool success = MessageArg<bool>(values, 0, false);
    if (engine::Log::Writes(engine::LogLevel::debug)) engine::Log::Debug(engine::Format("{0}游戏，成功{1}", MiniGameTypeName(gameType), success));
    if (auto cb = std::move(onMiniGameComplete)) {
        onMiniGameComplete = nullptr;
        cb(success);
    }
    BackFromMiniGame();
    // The way back is a natural break: an interstitial, when the pacing allows one.
    if (WrenAdsManager* ads = WrenAdsManager::GetInstance()) ads->ShowInterAds();
}

void Scene_Game::BackFromMiniGame() {
    m_Pause = false;
    SetHospitalShown(true);
}

void Scene_Game::Save() {
    GameEventManager::GetInstance()->Save();
    if (PlayerManager* player = PlayerManager::GetInstance()) player->save().Save();
    const MessageArgs args{true};
    MessageSystem::TriggerListener(GameConst::Message_Save(), &args);
}
