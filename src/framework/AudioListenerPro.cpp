/*
 * Publishes the listener that woke last and keeps its object across scene loads.
 */
#include "framework/AudioListenerPro.h"

#include "platform/GameObject.h"

AudioListenerPro* AudioListenerPro::s_Instance = nullptr;

AudioListenerPro* AudioListenerPro::Instance() { return s_Instance; }

void AudioListenerPro::Awake() {
    s_Instance = this;
    engine::GameObject::DontDestroyOnLoad(gameObject());
}

void AudioListenerPro::OnDestroy() {
    // A newer listener may already be published.
    if (s_Instance == this) s_Instance = nullptr;
}
