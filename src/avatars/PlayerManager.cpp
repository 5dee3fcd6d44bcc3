/*
 * Turns steering reports and stick axes into the player's action state, animation and steps across
 * the floor. Awake finds the controller and hooks up the move intent, and Init then resets the
 * player, loads its record, places it and snaps the camera there. From then on the intent's
 * reports switch between moving and idle, while OnUpdate reads its axes and moves the player for
 * as long as steering lasts.
 */
#include "avatars/PlayerManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "avatars/IFollowCamera.h"
#include "avatars/WayPointManager.h"
#include "platform/CharacterController.h"
#include "platform/Transform.h"

namespace {

// Equal within the engine's float tolerance.
bool Approximately(float a, float b) {
    // The floor lets two zeros compare equal: the relative tolerance alone would be 0, and 0 < 0
    // is false. Against zero this is almost an exact test, since 0.001 is not below 1e-9.
    constexpr float kTiny = FLT_TRUE_MIN * 8.0f;
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kTiny);
}

}  // namespace

void PlayerManager::Awake() {
    m_Instance = this;
    m_Controller = GetComponent<engine::CharacterController>();
    m_MoveIntent.onSteering = [this](bool touch) { OnTouchJoystick(touch); };
    m_MoveIntent.Attach(m_Joystick);
    m_Save.Init(this);
}

void PlayerManager::OnDestroy() {
    // A player that woke later may already hold the slot, and it must stay registered.
    if (m_Instance == this) m_Instance = nullptr;
    m_MoveIntent.Detach();
    // The handler captures this object, so it must not outlive it.
    m_MoveIntent.onSteering = nullptr;
    m_CarryBuketLogic.Clear();
}

void PlayerManager::Init() {
    m_TouchJoystick = false;
    m_Pause = false;
    avatarID = 0;
    // Id and type are set before the record loads: the save key is built from the id, and both are
    // put back if the record disagrees.
    avatarType = AvatarType::player;
    const GameSettings& settings = GameSettings::GetInstance();
    property = settings.playerPropety;
    m_CameraActiveTime = settings.playerCameraActiveTime;
    m_CameraDistance = settings.playerCameraDistance;
    m_CameraAngle = settings.playerCameraAngle;
    // The player's figure is part of its own object, not spawned.
    figure = gameObject()->GetComponentInChildren<AvatarFigure>(true);
    Avatar::Init();
    m_Save.Load();
    PlaceAtSpawnPoint();
    CameraFollow(false);
}

void PlayerManager::PlaceAtSpawnPoint() {
    // No id leaves the player where it stands, while an id without a point sends it to the origin.
    if (m_SpawnPointID.empty()) return;
    glm::vec3 at(0.0f);
    if (WayPointManager* points = WayPointManager::GetInstance())
        if (const WayPointProperty* p = points->GetProperty(m_SpawnPointID); p && p->point) {
            const glm::vec3 q = p->point->position();
            at = {q.x, 0.0f, q.z};
        }
    if (m_Controller)
        m_Controller->Warp(at);
    else
        transform()->set_position(at);
    // The spawn is a jump, not a walk: the next frame must not turn the player toward it.
    m_LastPosition = transform()->position();
}

void PlayerManager::CameraFollow(bool useAnimation) {
    if (IFollowCamera* camera = IFollowCamera::current())
        camera->Follow(transform(), m_CameraDistance, m_CameraAngle, m_CameraActiveTime, useAnimation);
}

void PlayerManager::FigureWork() {
    if (actionState == AvatarActionState::move) return;
    m_CurrentAction = bucketNum() > 0 ? AvatarAnimation::carryIdle : AvatarAnimation::work;
}

void PlayerManager::FigureMove() {
    m_CurrentAction = bucketNum() > 0 ? AvatarAnimation::carry : AvatarAnimation::walk;
}

void PlayerManager::FigureIdle() {
    m_CurrentAction = bucketNum() > 0 ? AvatarAnimation::carryIdle : AvatarAnimation::idle;
}

void PlayerManager::Reload() { m_CarryBuketLogic.Reload(m_BucketLayer ? m_BucketLayer : transform()); }

void PlayerManager::Unload(int num) { m_CarryBuketLogic.Unload(num); }

void PlayerManager::OnTouchJoystick(bool touch) {
    if (m_Pause) return;
    m_TouchJoystick = touch;
    if (touch) {
        // Set before any work request arrives, since FigureWork gives way to this state.
        actionState = AvatarActionState::move;
        FigureMove();
    } else {
        actionState = AvatarActionState::idle;
        FigureIdle();
    }
}

void PlayerManager::DoUpdate(float deltaTime) {
    m_MoveIntent.Refresh();
    Avatar::DoUpdate(deltaTime);
}

void PlayerManager::OnUpdate(float deltaTime) {
    if (m_Pause || !m_TouchJoystick) return;
    const float h = m_MoveIntent.axes().x;
    const float v = m_MoveIntent.axes().y;
    if (Approximately(h, 0.0f) && Approximately(v, 0.0f)) return;
    const float speed = moveSpeed();
    // Axes (0.6, 0.8) at speed 5 over 0.02 s give a step of (0.06, 0, 0.08).
    const glm::vec3 motion(h * speed * deltaTime, 0.0f, v * speed * deltaTime);
    if (m_Controller)
        m_Controller->Move(motion);
    else
        transform()->Translate(motion);
    CameraFollow(true);
}
