#include "game/PointerHand.h"

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "game/PointerTap.h"
#include "platform/ui/RectTransform.h"

bool PointerHand::MoveTowards(const glm::vec2& to, float speed) {
    Sync();
    const glm::vec2 d = to - m_Position;
    const float len = glm::length(d);
    if (len <= speed) {
        Write(d);
        return true;
    }
    Write(d * (speed / len));
    return false;
}

void PointerHand::JumpTo(const glm::vec2& to) {
    Sync();
    Write(to - m_Position);
}

// From where the pointer is: another hand (a tap on a panel) may have moved it since.
void PointerHand::Sync() { m_Position = engine::Input::mousePosition(); }

void PointerHand::Nudge(const glm::vec2& delta) { Write(delta); }

void PointerHand::Press() {
    m_Held = true;
    Write(glm::vec2(0.0f));
}

void PointerHand::Release() {
    m_Held = false;
    Write(glm::vec2(0.0f));
}

void PointerHand::Write(const glm::vec2& delta) {
    Sync();
    m_Position += delta;
    engine::InputState& s = engine::Input::Mutable();
    s.mouse = m_Position;
    s.mouseDelta = delta;
    s.held[0] = m_Held;
}

bool PointerHand::ScreenCentre(engine::GameObject* go, glm::vec2& out) {
    return go && PointerTap::ScreenCentre(go->GetComponent<engine::RectTransform>(), out);
}
