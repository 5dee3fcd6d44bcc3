#pragma once
// A camera that can shake: its viewport jumps about by a small amount a number of times per
// second for a while, then comes back to the full screen.
#include <glm/glm.hpp>

#include "framework/ShakeCamera.h"
#include "platform/Component.h"

namespace engine {
class Camera;
}

class WrenCameraManager : public engine::Behaviour {
public:
    WrenCameraManager() = default;
    // Whether the camera gets a shake at all; read when the manager wakes.
    explicit WrenCameraManager(bool openShake) : m_OpenShake(openShake) {}

    void Awake() override;

    void Shake(float time, float delta);
    void Shake(ShakeScreenType type);
    void BigShake() { Shake(ShakeScreenType::big); }
    void MiddleShake() { Shake(ShakeScreenType::middle); }
    void SmallShake() { Shake(ShakeScreenType::small); }

    static bool isPlaying();
    const glm::vec2& screenSize() const { return m_ScreenSize; }
    void set_screenSize(const glm::vec2& v) { m_ScreenSize = v; }

    engine::Camera* camera() const { return m_Camera; }
    ShakeCamera* shakeCamera() const { return m_ShakeCamera; }

private:
    engine::Camera* m_Camera = nullptr;
    bool m_OpenShake = true;
    ShakeCamera* m_ShakeCamera = nullptr;
    glm::vec2 m_ScreenSize{0.0f, 0.0f};
};
