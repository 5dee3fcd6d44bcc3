/*
 * Flips the game-wide mute flag on a click and redraws the cross from that flag, keeping no copy
 * of its own, so the mark matches GameManager whenever Refresh runs.
 */
#include "hospital_ui/UI_Sound.h"

#include "framework/GameManager.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

void UI_Sound::Start() {
    Refresh();
    engine::Button* button = GetComponent<engine::Button>();
    m_Button = button;
    if (button) m_ClickListener = button->onClick.AddListener([this] { OnClick(); });
}

void UI_Sound::OnDestroy() {
    if (engine::Button* button = m_Button.get()) button->onClick.RemoveListener(m_ClickListener);
}

void UI_Sound::OnClick() {
    GameManager::set_mute(!GameManager::mute());
    Refresh();
}

void UI_Sound::Refresh() {
    // Scale 0 hides the mark without deactivating its object.
    if (engine::RectTransform* off = m_Off.get())
        off->transform()->set_localScale(glm::vec3(GameManager::mute() ? 1.0f : 0.0f));
}
