#include "avatars/MoveIntent.h"

void MoveIntent::Attach(engine::Joystick* stick) {
    Detach();
    m_Stick = stick;
    if (!stick) return;
    stick->onTouch = [this](bool touch) {
        if (!m_Driven) SetSteering(touch);
    };
}

void MoveIntent::Detach() {
    if (engine::Joystick* s = m_Stick.get()) s->onTouch = nullptr;
    m_Stick = nullptr;
}

void MoveIntent::Drive(glm::vec2 axes) {
    m_Driven = true;
    m_Axes = glm::clamp(axes, glm::vec2(-1.0f), glm::vec2(1.0f));
    SetSteering(true);
}

void MoveIntent::StopDriving() {
    if (!m_Driven) return;
    m_Driven = false;
    // The stick as it is steered now (its reports while driven went nowhere).
    Refresh();
    const engine::Joystick* s = m_Stick.get();
    SetSteering(s && s->touched());
}

void MoveIntent::Refresh() {
    if (m_Driven) return;
    engine::Joystick* s = m_Stick.get();
    if (!s) {
        m_Axes = glm::vec2(0.0f);
        return;
    }
    // The stick polls in its own update too, later in the frame; a second poll of the same input
    // changes nothing.
    if (s->isActiveAndEnabled()) s->Poll();
    m_Axes = s->axes();
}

void MoveIntent::SetSteering(bool on) {
    if (m_Steering == on) return;
    m_Steering = on;
    if (!on && !m_Driven) m_Axes = glm::vec2(0.0f);
    if (onSteering) onSteering(on);
}
