/*
 * Runs the dialog for leaving a treatment: QuitButton finds it through the static instance,
 * confirm calls BackToCore(false) on the level manager, and cancel hides it. Wire must run after
 * both buttons are set, and once only, because a second call would overwrite the listener handles
 * that OnDestroy needs.
 */
#include "dentist/QuitDialog.h"

#include "dentist/LevelManager.h"
#include "dentist/Menu.h"
#include "platform/ui/Button.h"

namespace DentistGame {

void QuitDialog::Awake() { s_Instance = this; }

void QuitDialog::Wire() {
    s_Instance = this;
    gameObject()->SetActive(false);
    if (engine::Button* b = confirmBtn.get())
        m_Confirm = b->onClick.AddListener([] {
            if (LevelManager* lm = LevelManager::levelManager()) lm->BackToCore(false);
        });
    if (engine::Button* b = cancelBtn.get()) m_Cancel = b->onClick.AddListener([this] { Hide(); });
}

void QuitDialog::OnDestroy() {
    if (engine::Button* b = confirmBtn.get()) b->onClick.RemoveListener(m_Confirm);
    // The cancel listener captures this, so it must not outlive the dialog.
    if (engine::Button* b = cancelBtn.get()) b->onClick.RemoveListener(m_Cancel);
    if (s_Instance.get() == this) s_Instance = nullptr;
}

void QuitDialog::Show() {
    gameObject()->SetActive(true);
    if (Menu* m = gameObject()->GetComponent<Menu>()) m->set_IsOpen(true);
}

void QuitDialog::Hide() {
    if (Menu* m = gameObject()->GetComponent<Menu>()) m->set_IsOpen(false);
    gameObject()->SetActive(false);
}

void QuitButton::Start() {
    if (engine::Button* b = gameObject()->GetComponent<engine::Button>())
        m_Click = b->onClick.AddListener([] {
            // The dialog is looked up at the click, so it may be wired after this button starts.
            if (QuitDialog* d = QuitDialog::instance()) d->Show();
        });
}

void QuitButton::OnDestroy() {
    if (engine::Button* b = gameObject()->GetComponent<engine::Button>()) b->onClick.RemoveListener(m_Click);
}

}  // namespace DentistGame
