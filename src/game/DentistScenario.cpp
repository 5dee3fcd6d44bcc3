#include "game/DentistScenario.h"

#include "game/Scene_Game.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Time.h"

void DentistScenario::ResetForTests() {
    s_Enabled = false;
    s_Result.reset();
}

void DentistScenario::Update() {
    Scene_Game* game = Scene_Game::GetInstance();
    if (!game) return;
    if (!m_Started) {
        m_Started = true;
        s_Result.reset();
        game->StartMiniGame(MiniGameType::dentist, [this](bool success) {
            s_Result = success;
            m_Back = 0.0f;
            engine::Log::Info(std::string("Dentist scenario: the treatment ") + (success ? "was finished" : "was left"));
        });
        return;
    }
    if (m_Back < 0.0f || game->pause()) return;
    m_Back += engine::Time::unscaledDeltaTime();
    if (m_Back >= quitDelay) engine::Application::Quit();
}
