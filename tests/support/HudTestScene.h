#pragma once
// A "Scene_Game" with only the HUD in it, reading cash and experience from the test, for the HUD's
// headless and window tests.
#include <optional>

#include "data/GameSettings.h"
#include "hospital_ui/HudBuilder.h"
#include "hospital_ui/HudReadout.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace testing_support {

// Registers and loads the scene; `hud` is filled when it is built (the next frame). Thresholds
// 100, 300, 600.
inline void LoadHudScene(HudObjects& hud, std::optional<int>& cash, std::optional<int>& exp) {
    GameSettings settings;
    settings.levelExps = {100, 300, 600};
    GameSettings::SetInstanceForTests(settings);
    HudReadout::SetSource({[&cash] { return cash; }, [&exp] { return exp; }});
    engine::SceneManager::SetLoadFrames(1);
    engine::SceneManager::RegisterScene("Scene_Game", [&hud] {
        engine::GameObject* controller = engine::GameObject::Create("Scene_Game");
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->AddComponent<engine::Camera>();
        hud = BuildHospitalHud(controller, cam);
    });
    engine::SceneManager::LoadScene("Scene_Game", engine::LoadSceneMode::Additive);
}

}  // namespace testing_support
