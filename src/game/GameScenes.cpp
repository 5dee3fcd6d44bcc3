/*
 * Maps scene names to the functions that fill them, loads the assets the game needs, and wipes
 * process-wide state between runs. RegisterGameContent only hands the builders to SceneManager; it
 * calls none of them itself. The start scene leads on to kGameScene through the loader's
 * m_NextSceneName. ForgetTheGame drops the templates and builders as well, so RegisterGameContent
 * has to run again before the next boot.
 */
#include "game/GameScenes.h"

#include "avatars/AvatarManager.h"
#include "data/GameSettings.h"
#include "data/SaveManager.h"
#include "framework/GameManager.h"
#include "framework/GameManagerData.h"
#include "framework/LoadingScreen.h"
#include "framework/MessageSystem.h"
#include "framework/SceneSplash.h"
#include "framework/Scene_LoadCore.h"
#include "hospital/GameEventManager.h"
#include "hospital/HospitalLayout.h"
#include "hospital/QueueScenario.h"
#include "hospital/RoomManager.h"
#include "game/HospitalScene.h"
#include "dentist/CharacterSelectScene.h"
#include "dentist/DentistScene.h"
#include "dentist/DentistSceneData.h"
#include "minigames/DentistGameManager.h"
#include "platform/AudioClip.h"
#include "platform/Counters.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Prefab.h"
#include "platform/Scene.h"
#include "platform/ui/Slider.h"

namespace wardwalk {

namespace {

void BuildStartScene() {
    // The title and its progress bar, which the loader fills.
    const LoadingScreen::Objects screen = LoadingScreen::Build(0);
    engine::GameObject* loader = engine::GameObject::Create("LoadCore");
    auto* core = loader->AddComponent<Scene_LoadCore>();
    // Passed on as a name, so it must match one given to RegisterScene in RegisterGameContent.
    core->m_NextSceneName = kGameScene;
    core->m_Slider = screen.bar;
    core->m_Log = true;
}

void BuildSplashScene() {
    // Over whatever is loaded, so that the switch shows as one screen.
    const LoadingScreen::Objects screen = LoadingScreen::Build(1000);
    engine::GameObject* go = engine::GameObject::Create("SceneSplash");
    go->AddComponent<SceneSplash>()->m_Bar = screen.bar;
}

}  // namespace

void RegisterGameContent() {
    GameManager::RegisterTemplate();
    engine::SceneManager::RegisterScene(kStartScene, BuildStartScene);
    engine::SceneManager::RegisterScene(SceneSplash::kSceneName, BuildSplashScene);
    engine::SceneManager::RegisterScene(kGameScene, BuildHospitalScene);
    engine::SceneManager::RegisterScene(DentistGameManager::kSceneName, [] { DentistGame::BuildDentistScene(); });
    engine::SceneManager::RegisterScene(DentistGame::kCharacterSelectScene, [] { DentistGame::BuildCharacterSelectScene(); });
}

// Stops at the first failure, so the error belongs to that step and later ones are not tried: if
// AudioClips fails, this call never reaches the layout or the dentist data. CheckClips waits until
// both GameManagerData and AudioClips have loaded.
bool LoadGameAssets(std::string* error) {
    if (!GameSettings::Load(error)) return false;
    if (!GameManagerData::Load(error)) return false;
    if (!engine::AudioClips::Load(error)) return false;
    if (!GameManagerData::CheckClips(error)) return false;
    if (!HospitalLayout::Load(error)) return false;
    if (!DentistGame::DentistSceneData::Load(error)) return false;
    return true;
}

void ForgetTheGame() {
    // The objects go first, while the managers still stand: GameEventManager::GetInstance creates
    // an instance on demand, so an object asking for it after its reset would leave a new one
    // behind.
    engine::Engine::ResetWorld();
    MessageSystem::Clear();
    AvatarManager::ResetForTests();
    RoomManager::ResetForTests();
    GameEventManager::ResetForTests();
    GameManager::ResetForTests();
    SceneSplash::ResetForTests();
    SaveManager::ResetForTests();
    QueueScenario::set_enabled(false);
    engine::Counters::Reset();
    engine::Prefabs::Clear();
    engine::SceneManager::ForgetBuilders();
    engine::SceneManager::SetLoadFrames(3);
}

}  // namespace wardwalk
