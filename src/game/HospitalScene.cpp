#include "game/HospitalScene.h"

#include "avatars/PlayerSpawn.h"
#include "data/GameSettings.h"
#include "game/AutoPlayer.h"
#include "game/DentistAutoPlayer.h"
#include "game/DentistScenario.h"
#include "game/Scene_Game.h"
#include "hospital/HospitalAvatars.h"
#include "hospital/HospitalLayout.h"
#include "hospital/HospitalRooms.h"
#include "hospital_ui/HudBuilder.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace {

// The hospital camera starts where the player's follow will put it, so the first frame already
// shows the player.
engine::GameObject* BuildCamera(const HospitalLayout& layout) {
    const GameSettings& settings = GameSettings::GetInstance();
    const glm::vec3 spawn = layout.wayPoint(HospitalLayout::kPlayerSpawn).value_or(HospitalLayout::Pose{}).position;
    return layout.BuildCamera(spawn, settings.playerCameraDistance, settings.playerCameraAngle);
}

}  // namespace

void BuildHospitalScene() {
    engine::GameObject* controller = engine::GameObject::Create("Scene_Game");
    controller->AddComponent<Scene_Game>();

    // Start-up (LoadGameAssets) refuses to run with a broken layout; here a missing one only
    // leaves the hospital empty.
    const HospitalLayout* layout = HospitalLayout::GetInstance();
    if (!layout) {
        engine::Log::Error("Scene_Game: the hospital layout is not loaded; the hospital is left empty");
        return;
    }
    // "Hospital": floors, walls, furniture, rooms and their named points; HospitalWorld on it holds
    // the nav mesh and the physics world.
    [[maybe_unused]] engine::GameObject* hospital = layout->Build();
    [[maybe_unused]] engine::GameObject* camera = BuildCamera(*layout);  // "Main Camera"
    layout->BuildLight();

    // The HUD with its tips and effects, and the camera manager on the hospital camera.
    BuildHospitalHud(controller, camera);

    // The player and its stick, on the spawn way point "玩家出生点" once the main scene starts.
    PlayerSpawn::SpawnInHospital();

    // Characters: their pool and templates and the way points (and the queue scenario when asked
    // for); Scene_Game starts the avatar manager.
    BuildHospitalAvatars(hospital, *layout);

    // Rooms from the plan: the reception and the treatment rooms with their spots, pads, stacks
    // and doors; they start on "message.init".
    BuildHospitalRooms(hospital, *layout);

    // The automatic player, when asked for: it steers the player's move intent like a thumb, and
    // its hand plays the dentist game through the pointer.
    if (AutoPlayer::enabled()) {
        engine::GameObject* autoPlayer = engine::GameObject::Create("AutoPlayer");
        autoPlayer->AddComponent<AutoPlayer>();
        autoPlayer->AddComponent<DentistAutoPlayer>()->leaveEvery = DentistAutoPlayer::kLeaveEvery;
    }

    // --scenario dentist: into a treatment at once.
    if (DentistScenario::enabled()) engine::GameObject::Create("DentistScenario")->AddComponent<DentistScenario>();
}
