#include "game/PointerHand.h"

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "game/PointerTap.h"
#include "platform/ui/RectTransform.h"

namespace {
PointerHand::Device& TheDevice() {
    static PointerHand::Device d;
    return d;
}
}  // namespace

void PointerHand::set_device(Device device) { TheDevice() = std::move(device); }

bool PointerHand::hasDevice() { return TheDevice().move && TheDevice().button; }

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

// From where the pointer is: another hand (a tap on a panel) may have moved it since. Through a
// device the game sees a move only in the next frame, so the hand goes on from where it sent the
// pointer.
void PointerHand::Sync() {
    if (!hasDevice()) m_Position = engine::Input::mousePosition();
}

void PointerHand::Nudge(const glm::vec2& delta) { Write(delta); }

void PointerHand::Press() {
    if (!m_Held) m_PressFrame = engine::Time::frameCount();
    m_Held = true;
    Write(glm::vec2(0.0f));
}

bool PointerHand::pressArriving() const {
    return m_Held && engine::Time::frameCount() - m_PressFrame < (hasDevice() ? 2 : 1);
}

void PointerHand::Release() {
    m_Held = false;
    Write(glm::vec2(0.0f));
}

void PointerHand::Write(const glm::vec2& delta) {
    Sync();
    m_Position += delta;
    if (hasDevice()) {
        const Device& d = TheDevice();
        if (delta != glm::vec2(0.0f)) d.move(m_Position);
        if (m_DeviceHeld != m_Held) d.button(m_Position, m_Held);
        m_DeviceHeld = m_Held;
        return;
    }
    // As the window's mouse writes it: the button's change, when it changed, is a press or a
    // release with its edge (the event system and the joystick see a press in its frame).
    engine::InputState& s = engine::Input::Mutable();
    if (s.held[0] == m_Held) engine::Input::MovePointer(s, m_Position);
    else if (m_Held) engine::Input::PressPointer(s, m_Position, 0);
    else engine::Input::ReleasePointer(s, m_Position, 0);
}

bool PointerHand::ScreenCentre(engine::GameObject* go, glm::vec2& out) {
    return go && PointerTap::ScreenCentre(go->GetComponent<engine::RectTransform>(), out);
}
