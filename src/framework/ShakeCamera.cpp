/*
 * Jitters the camera's viewport for a set time. Either Shake overload arms it, and LateUpdate
 * counts the time down, moves the viewport and finally resets everything.
 */
#include "framework/ShakeCamera.h"

#include "platform/Camera.h"
#include "platform/Random.h"
#include "platform/Time.h"

bool ShakeCamera::ShakeOf(ShakeScreenType type, float& time, float& delta) {
    switch (type) {
        case ShakeScreenType::big: time = 0.8f; delta = 0.025f; return true;
        case ShakeScreenType::small: time = 0.2f; delta = 0.004f; return true;
        case ShakeScreenType::middle: time = 0.4f; delta = 0.004f; return true;
    }
    // Leaves time and delta untouched; Shake then starts nothing and a running shake goes on.
    return false;
}

void ShakeCamera::OnInit(engine::Camera* camera, float fps, float frameTime) {
    m_Camera = camera;
    m_FPS = fps;
    m_FrameTime = frameTime;
    m_DoShake = false;
}

void ShakeCamera::Shake(float time, float delta) {
    m_ShakeTime = time;
    m_ShakeDelta = delta;
    m_DoShake = true;
}

void ShakeCamera::Shake(ShakeScreenType type) {
    float time = 0, delta = 0;
    if (ShakeOf(type, time, delta)) Shake(time, delta);
}

void ShakeCamera::RestoreDefaults() {
    m_DoShake = false;
    m_ShakeTime = 1.0f;
    m_FPS = 20.0f;
    m_FrameTime = 0.03f;
    m_ShakeDelta = 0.005f;
}

void ShakeCamera::LateUpdate() {
    if (!m_DoShake || m_ShakeTime <= 0) return;
    const float dt = engine::Time::deltaTime();
    m_ShakeTime -= dt;
    if (m_ShakeTime <= 0) {
        if (m_Camera) m_Camera->rect = engine::Rect{0, 0, 1, 1};
        RestoreDefaults();
        return;
    }
    m_FrameTime += dt;
    // At rate 20 the gap is 0.05 s. From the default 0.03, frames of 0.016 s give 0.046 and then
    // 0.062, so the second frame moves the view.
    if (m_FrameTime > 1.0f / m_FPS) {
        m_FrameTime = 0;
        const float a = m_ShakeDelta;
        const float r1 = engine::Random::cosmetic().value();
        const float r2 = engine::Random::cosmetic().value();
        // 2 * r - 1 turns 0..1 into -1..1: amplitude 0.025 with r1 = 0.75 shifts x by 0.0125.
        if (m_Camera) m_Camera->rect = engine::Rect{a * (2 * r1 - 1), a * (2 * r2 - 1), 1, 1};
    }
}
