#pragma once
// Leaving a treatment early: the quit button opens the dialog, whose confirm button ends the
// treatment as not finished (the hospital's bed then goes on as a normal treatment).
#include "platform/Component.h"
#include "platform/GameObject.h"

namespace engine {
class Button;
}

namespace DentistGame {

class QuitDialog : public engine::Behaviour {
public:
    // The scene's dialog (it may be hidden before it ever wakes, so it is published when wired).
    static QuitDialog* instance() { return s_Instance.get(); }
    engine::ObjectRef<engine::Button> confirmBtn;
    engine::ObjectRef<engine::Button> cancelBtn;

    void Show();
    void Hide();
    // Hides the dialog and binds its buttons (once they are set).
    void Wire();

    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::ObjectRef<QuitDialog> s_Instance;
    int m_Confirm = 0, m_Cancel = 0;
};

class QuitButton : public engine::Behaviour {
public:
    void Start() override;
    void OnDestroy() override;

private:
    int m_Click = 0;
};

}  // namespace DentistGame
