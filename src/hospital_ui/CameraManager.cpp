/*
 * Moves the hospital camera with two tweens, one for its world position and one for its local
 * rotation, which all paths share. Follow redirects them while they run and starts new ones
 * otherwise; MoveTo and the immediate jump drop them first, so that no older glide goes on writing
 * to the transform. Awake publishes the object as the current follow and room camera, and
 * OnDestroy withdraws it.
 */
#include "hospital_ui/CameraManager.h"

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Transform.h"

namespace {

// A tween that can still take a new end value: alive, moving, not delivering its completion.
bool Retargetable(const engine::Tween& t) { return t.IsActive() && !t.IsComplete() && t.IsPlaying(); }

}  // namespace

void CameraManager::Awake() {
    WrenCameraManager::Awake();
    m_Instance = this;
    IFollowCamera::set_current(this);
    IRoomCamera::set_current(this);
    canFollow = true;
}

void CameraManager::OnDestroy() {
    KillTweens();
    // Cleared only if it still points here, so a camera that woke later keeps its place.
    if (m_Instance == this) m_Instance = nullptr;
    IFollowCamera::clear_current(this);
    IRoomCamera::clear_current(this);
}

void CameraManager::set_activeCamera(bool on) {
    // Looks on this object when camera() gives none; with neither, the call does nothing.
    if (engine::Camera* cam = camera() ? camera() : GetComponent<engine::Camera>()) cam->set_enabled(on);
}

void CameraManager::KillTweens() {
    m_MoveTweener.Kill();
    m_AngleTweener.Kill();
    m_MoveTweener = {};
    m_AngleTweener = {};
}

void CameraManager::Follow(engine::Transform* target, const glm::vec3& distance, const glm::vec3& angle,
                           float activeTime, bool useAnimation) {
    if (!canFollow) return;
    if (!target) {
        engine::Log::Debug("CameraManager: nothing to follow");
        return;
    }
    // The offset is added along the world axes, so a turning target does not swing the camera: a
    // target at (2, 0, 3) with distance (0, 10, -8) gives (2, 10, -5).
    const glm::vec3 to = target->position() + distance;
    if (!useAnimation || activeTime <= 0) {
        KillTweens();
        transform()->set_position(to);
        transform()->set_localEulerAngles(angle);
        return;
    }
    if (Retargetable(m_MoveTweener)) {
        // activeTime plays no part in a retarget; it counts only when a new tween is started
        // below.
        m_MoveTweener.ChangeEndValue(to, -1.0f, true);
    } else {
        m_MoveTweener = engine::Tweens::Move(transform(), to, activeTime).SetEase(engine::Ease::outCubic);
    }
    if (Retargetable(m_AngleTweener)) {
        m_AngleTweener.ChangeEndValue(engine::QuatFromEuler(angle), -1.0f, true);
    } else {
        m_AngleTweener = engine::Tweens::LocalRotate(transform(), angle, activeTime).SetEase(engine::Ease::outCubic);
    }
}

// Does not look at canFollow, so a room can move the camera while following is off. It does not
// clear the flag either: if it is still true, the next Follow redirects this glide to its own
// target.
void CameraManager::MoveTo(const glm::vec3& position, const glm::vec3& angle, float activeTime) {
    KillTweens();
    m_MoveTweener = engine::Tweens::Move(transform(), position, activeTime).SetEase(engine::Ease::outCubic);
    m_AngleTweener = engine::Tweens::LocalRotate(transform(), angle, activeTime).SetEase(engine::Ease::outCubic);
}
