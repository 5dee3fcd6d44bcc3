/*
 * Turns the first finger or the mouse, the keyboard and the controller's stick into one pair of
 * steering axes. Poll first lets a fresh press outside the UI take over, then follows the drag,
 * and otherwise leaves the axes to ReadKeys. m_Source says who steers; onTouch is called as it
 * passes between none and something else, so a switch from keys to pointer is silent.
 */
#include "platform/Joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/Input.h"
#include "platform/ui/EventSystem.h"

namespace engine {

bool Joystick::PointerDown(glm::vec2& at) const {
    if (Input::touchCount() > 0) {
        const Touch t = Input::GetTouch(0);
        at = t.position;
        return t.phase == TouchPhase::Began;
    }
    at = Input::mousePosition();
    return Input::GetMouseButtonDown(0);
}

// Began counts as held too, so the frame of the press already runs the drag branch, with a zero
// offset.
bool Joystick::PointerHeld(glm::vec2& at) const {
    if (Input::touchCount() > 0) {
        const Touch t = Input::GetTouch(0);
        at = t.position;
        return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    }
    at = Input::mousePosition();
    return Input::GetMouseButton(0);
}

bool Joystick::OverUI(const glm::vec2& at) const {
    if (isOverUI) return isOverUI(at);
    return EventSystem::RaycastTop(at).isValid();
}

// The negated test also turns a NaN length into zero. Past the dead zone nothing is rescaled: with
// a zone of 0.1, 0.05 gives 0 and 0.3 stays 0.3, while (1, 1) becomes about (0.71, 0.71).
glm::vec2 Joystick::ApplyDeadZone(glm::vec2 v) const {
    const float len = glm::length(v);
    if (!(len >= deadZone) || len == 0.0f) return glm::vec2(0.0f);
    if (len > 1.0f) v /= len;
    return glm::clamp(v, glm::vec2(-1.0f), glm::vec2(1.0f));
}

void Joystick::SetSource(Source s) {
    const bool was = m_Source != Source::none;
    m_Source = s;
    const bool now = m_Source != Source::none;
    if (!now) m_Axes = glm::vec2(0.0f);
    if (was != now && onTouch) onTouch(now);
}

void Joystick::Release(bool notify) {
    const bool was = m_Source != Source::none;
    m_Source = Source::none;
    m_Axes = glm::vec2(0.0f);
    m_Knob = m_Centre;
    if (was && notify && onTouch) onTouch(false);
}

void Joystick::ReadKeys() {
    const glm::vec2 raw(Input::GetAxis("Horizontal"), Input::GetAxis("Vertical"));
    if (raw.x == 0.0f && raw.y == 0.0f) {
        if (m_Source == Source::keys) SetSource(Source::none);
        return;
    }
    m_Axes = ApplyDeadZone(raw);
    if (m_Source != Source::keys) SetSource(Source::keys);
}

void Joystick::Poll() {
    const float r = std::max(radius, 1.0f);
    glm::vec2 at(0.0f);
    if (m_Source != Source::pointer && PointerDown(at) && !OverUI(at)) {
        m_Centre = at;
        m_Knob = at;
        m_Axes = glm::vec2(0.0f);
        SetSource(Source::pointer);
    }
    if (m_Source == Source::pointer) {
        if (PointerHeld(at)) {
            glm::vec2 offset = at - m_Centre;
            const float len = glm::length(offset);
            if (len > r) offset *= r / len;
            m_Knob = m_Centre + offset;
            m_Axes = ApplyDeadZone(offset / r);
            return;
        }
        // Released: the keys may take over in the same frame without a break in steering.
        const glm::vec2 raw(Input::GetAxis("Horizontal"), Input::GetAxis("Vertical"));
        m_Knob = m_Centre;
        if (raw.x == 0.0f && raw.y == 0.0f) {
            SetSource(Source::none);
            return;
        }
        // Set directly, as steering goes on: ReadKeys then only refreshes the axes and onTouch
        // stays quiet.
        m_Source = Source::keys;
    }
    ReadKeys();
}

}  // namespace engine
