/*
 * Toggles the music volume on a click and shows one of two objects to match. Start hooks the
 * button on the same object and keeps the listener's id, which OnDestroy needs to unhook it.
 */
#include "framework/UIMusicButton.h"

#include "framework/GameManager.h"
#include "framework/SoundManager.h"
#include "platform/ui/Button.h"

namespace {

void ShowState(const engine::ObjectRef<engine::GameObject>& on, const engine::ObjectRef<engine::GameObject>& off,
               bool isOn) {
    // Either object may be missing; the other is still switched.
    if (engine::GameObject* g = on.get()) g->SetActive(isOn);
    if (engine::GameObject* g = off.get()) g->SetActive(!isOn);
}

}  // namespace

// Any volume but exactly zero counts as on.
void UIMusicButton::UpdateView() { ShowState(m_On, m_Off, GameManager::musicVolume() != 0.0f); }

void UIMusicButton::Start() {
    engine::Button* button = GetComponent<engine::Button>();
    m_Button = button;
    if (button) m_ClickListener = button->onClick.AddListener([this] { OnClick(); });
}

void UIMusicButton::OnDestroy() {
    if (engine::Button* button = m_Button.get()) button->onClick.RemoveListener(m_ClickListener);
}

void UIMusicButton::OnClick() {
    GameManager::set_musicVolume(SoundManager::ToggledVolume(GameManager::musicVolume()));
    UpdateView();
}
