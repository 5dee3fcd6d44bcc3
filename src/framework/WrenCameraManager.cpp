/*
 * Gives a camera object its shake component on waking and forwards shake requests to it.
 */
#include "framework/WrenCameraManager.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

void WrenCameraManager::Awake() {
    m_Camera = GetComponent<engine::Camera>();
    // With shaking off no component is made, and Shake then quietly does nothing.
    if (m_OpenShake && !m_ShakeCamera) {
        m_ShakeCamera = GetComponent<ShakeCamera>();
        if (!m_ShakeCamera) m_ShakeCamera = gameObject()->AddComponent<ShakeCamera>();
        m_ShakeCamera->OnInit(m_Camera, 20.0f, 0.03f);
    }
}

void WrenCameraManager::Shake(float time, float delta) {
    if (m_ShakeCamera) m_ShakeCamera->Shake(time, delta);
}

void WrenCameraManager::Shake(ShakeScreenType type) {
    float time = 0, delta = 0;
    // A type for which ShakeOf returns false starts no shake.
    if (ShakeCamera::ShakeOf(type, time, delta)) Shake(time, delta);
}

bool WrenCameraManager::isPlaying() { return engine::Application::isPlaying(); }
