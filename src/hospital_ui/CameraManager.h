#pragma once
// The hospital camera: it trails the player (or the tutorial's target) from a fixed offset and
// angle, or swings into a room's own view while the player is inside. Every moving frame of the
// player asks it to follow again; a running follow is retargeted from where the camera is now, so
// the camera glides after the player and settles `activeTime` after the player stops.
#include <glm/glm.hpp>

#include "avatars/IFollowCamera.h"
#include "hospital/IRoomCamera.h"
#include "framework/WrenCameraManager.h"
#include "platform/Tween.h"

namespace engine {
class Transform;
}

class CameraManager : public WrenCameraManager, public IFollowCamera, public IRoomCamera {
public:
    static CameraManager* GetInstance() { return m_Instance; }

    // False while a room holds the view: follow requests are ignored until it is true again.
    bool canFollow = true;

    // Switches the camera component on or off (off while the dentist game has the screen).
    void set_activeCamera(bool on);

    // Puts the camera at the target's position plus `distance`, looking along `angle` (local Euler
    // degrees). Animated: glides there over `activeTime` (out-cubic), retargeting a glide already
    // under way; otherwise, or with no time, jumps there.
    void Follow(engine::Transform* target, const glm::vec3& distance, const glm::vec3& angle, float activeTime,
                bool useAnimation) override;
    // Glides to a world position and local angle over `activeTime`, dropping any glide under way.
    void MoveTo(const glm::vec3& position, const glm::vec3& angle, float activeTime) override;
    void set_canFollow(bool value) override { canFollow = value; }

    const engine::Tween& moveTweener() const { return m_MoveTweener; }
    const engine::Tween& angleTweener() const { return m_AngleTweener; }

    void Awake() override;
    void OnDestroy() override;

private:
    void KillTweens();

    static inline CameraManager* m_Instance = nullptr;
    engine::Tween m_MoveTweener;
    engine::Tween m_AngleTweener;
};
