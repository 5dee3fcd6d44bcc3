#include "game/DentistScenario.h"

#include "dentist/CharacterSelectScene.h"
#include "dentist/DentistSceneData.h"
#include "dentist/LevelManager.h"
#include "dentist/LevelSelectManager.h"
#include "game/AutoPlayer.h"
#include "game/Scene_Game.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Time.h"

using DentistGame::LevelSelectManager;

void DentistScenario::ResetForTests() {
    s_Enabled = false;
    s_Result.reset();
    DentistGame::LevelManager::set_chosenCharacter(-1);
}

void DentistScenario::Awake() { quitAfterTreatment = AutoPlayer::enabled(); }

void DentistScenario::OpenSelection(bool finished) {
    // Content without a selection screen goes straight into a treatment, as the hospital does.
    const DentistGame::DentistSceneData* data = DentistGame::DentistSceneData::GetInstance();
    if (!data || !data->characterSelect) {
        engine::Log::Warning("Dentist scenario: the scene asset has no character selection; the patient is drawn");
        Chosen(-1);
        return;
    }
    // The hospital holds still under the selection, and the opaque screen covers it whole, so it
    // is not drawn either, as under a treatment; the treatment's way back shows it again.
    if (Scene_Game* game = Scene_Game::GetInstance()) {
        game->set_pause(true);
        game->SetHospitalShown(false);
    }
    m_Loading = true;
    m_Open = true;
    m_ShowDone = finished;
    engine::SceneManager::LoadSceneAsync(DentistGame::kCharacterSelectScene, engine::LoadSceneMode::Additive);
}

void DentistScenario::CloseSelection() {
    if (!m_Open) return;
    m_Open = false;
    engine::SceneManager::UnloadSceneAsync(DentistGame::kCharacterSelectScene);
}

void DentistScenario::Wire(LevelSelectManager& lsm) {
    lsm.onCharacterChosen = [this](int character) { Chosen(character); };
    lsm.onNextPatient = [this] {
        // The screen afresh once this one has gone: its locks as the unlock left them, the
        // curtain lifting off it.
        CloseSelection();
        m_Reopen = true;
    };
    if (m_ShowDone) lsm.ShowNextPatientPanel();
    m_ShowDone = false;
}

void DentistScenario::Chosen(int character) {
    Scene_Game* game = Scene_Game::GetInstance();
    if (!game) return;
    if (character >= 0) engine::Log::Info("Dentist scenario: patient " + std::to_string(character) + " chosen");
    DentistGame::LevelManager::set_chosenCharacter(character);
    m_InTreatment = true;
    game->StartMiniGame(MiniGameType::dentist, [this](bool success) {
        s_Result = success;
        m_Back = 0.0f;
        engine::Log::Info(std::string("Dentist scenario: the treatment ") + (success ? "was finished" : "was left"));
    });
}

void DentistScenario::Update() {
    Scene_Game* game = Scene_Game::GetInstance();
    if (!game) return;
    if (!m_Started) {
        m_Started = true;
        s_Result.reset();
        OpenSelection(false);
        return;
    }
    if (m_Reopen && !LevelSelectManager::lsm()) {
        m_Reopen = false;
        OpenSelection(false);
    }
    if (m_Loading && !m_Reopen)
        if (LevelSelectManager* lsm = LevelSelectManager::lsm()) {
            m_Loading = false;
            Wire(*lsm);
        }
    // The selection waits under the loading screen until the treatment is up, then goes.
    if (m_InTreatment && DentistGame::LevelManager::levelManager()) CloseSelection();
    if (m_Back < 0.0f || game->pause()) return;
    m_Back += engine::Time::unscaledDeltaTime();
    if (m_Back < quitDelay) return;
    m_Back = -1.0f;
    m_InTreatment = false;
    if (quitAfterTreatment) engine::Application::Quit();
    else OpenSelection(s_Result.value_or(false));
}
