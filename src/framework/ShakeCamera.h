#pragma once
// The shake of a camera's viewport. After every frame's updates, while a shake runs, the viewport
// is moved by a random offset of up to the amplitude each 1 / rate seconds; when the time is up it
// is put back to the full screen and the settings return to their defaults.
#include "platform/Component.h"

namespace engine {
class Camera;
}

enum class ShakeScreenType { big = 0, small = 1, middle = 2 };

class ShakeCamera : public engine::Behaviour {
public:
    void OnInit(engine::Camera* camera, float fps, float frameTime);
    void Shake(float time, float delta);
    void Shake(ShakeScreenType type);

    void LateUpdate() override;

    bool doShake() const { return m_DoShake; }
    float shakeTime() const { return m_ShakeTime; }
    float fps() const { return m_FPS; }
    float frameTime() const { return m_FrameTime; }
    float shakeDelta() const { return m_ShakeDelta; }

    // The time and amplitude of each kind of shake; false for a value that is none of them.
    static bool ShakeOf(ShakeScreenType type, float& time, float& delta);

private:
    void RestoreDefaults();

    engine::Camera* m_Camera = nullptr;
    bool m_DoShake = false;
    float m_ShakeTime = 1.0f;
    float m_FPS = 20.0f;
    float m_FrameTime = 0.03f;
    float m_ShakeDelta = 0.005f;
};
