/*
 * Plays a tap through the engine's shared input state, one phase per Step call. Tap finds the
 * element's centre and TapAt stores it; the input stays untouched until Step runs. The point is
 * fixed at the start, so an element that moves meanwhile is not followed.
 */
#include "game/PointerTap.h"

#include "platform/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

bool PointerTap::ScreenCentre(engine::RectTransform* element, glm::vec2& out) {
    if (!element || !element->gameObject()->activeInHierarchy()) return false;
    element->RefreshChain();
    // Overlay canvases only: their world units are the screen's pixels.
    const engine::Rect r = element->GetScreenRect(nullptr);
    // Written as a negation so that a NaN size is refused too, like one of 0.5 or less.
    if (!(r.width > 0.5f && r.height > 0.5f)) return false;
    out = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    return true;
}

bool PointerTap::Tap(engine::RectTransform* element) {
    glm::vec2 at;
    return ScreenCentre(element, at) && TapAt(at);
}

bool PointerTap::TapAt(const glm::vec2& screenPoint) {
    if (busy()) return false;
    m_At = screenPoint;
    m_Phase = Phase::over;
    return true;
}

bool PointerTap::Step() {
    engine::InputState& s = engine::Input::Mutable();
    switch (m_Phase) {
        case Phase::idle: return false;
        case Phase::over:
            s.mouse = m_At;
            s.held[0] = false;
            m_Phase = Phase::down;
            return true;
        case Phase::down:
            s.mouse = m_At;
            s.held[0] = true;
            m_Phase = Phase::up;
            return true;
        // The release is written before false is returned: a tap's three calls give true, true,
        // false.
        case Phase::up:
            s.mouse = m_At;
            s.held[0] = false;
            m_Phase = Phase::idle;
            return false;
    }
    return false;
}
