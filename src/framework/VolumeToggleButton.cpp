/*
 * Runs a volume toggle through the two accessors its subclasses supply, from click to stored
 * volume to picture.
 */
#include "framework/VolumeToggleButton.h"

#include "framework/SoundManager.h"
#include "platform/ui/Button.h"

void VolumeToggleButton::UpdateView() {
    const bool isOn = volume() != 0.0f;
    if (engine::GameObject* g = m_On.get()) g->SetActive(isOn);
    if (engine::GameObject* g = m_Off.get()) g->SetActive(!isOn);
}

void VolumeToggleButton::Start() {
    engine::Button* button = GetComponent<engine::Button>();
    m_Button = button;
    if (button) m_ClickListener = button->onClick.AddListener([this] { OnClick(); });
}

void VolumeToggleButton::OnDestroy() {
    // The button may already be gone, so its handle is checked first.
    if (engine::Button* button = m_Button.get()) button->onClick.RemoveListener(m_ClickListener);
}

void VolumeToggleButton::OnClick() {
    set_volume(SoundManager::ToggledVolume(volume()));
    // Must follow the store, since the view reads the volume back.
    UpdateView();
}
