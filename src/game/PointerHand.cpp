#include "game/PointerHand.h"

#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

bool PointerHand::MoveTowards(const glm::vec2& to, float speed) {
    const glm::vec2 d = to - m_Position;
    const float len = glm::length(d);
    if (len <= speed) {
        Write(d);
        return true;
    }
    Write(d * (speed / len));
    return false;
}

void PointerHand::JumpTo(const glm::vec2& to) { Write(to - m_Position); }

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
    m_Position += delta;
    engine::InputState& s = engine::Input::Mutable();
    s.mouse = m_Position;
    s.mouseDelta = delta;
    s.held[0] = m_Held;
}

bool PointerHand::ScreenCentre(engine::GameObject* go, glm::vec2& out) {
    if (!go) return false;
    auto* rt = go->GetComponent<engine::RectTransform>();
    if (!rt) return false;
    const engine::Camera* camera = nullptr;
    if (auto* c = go->GetComponentInParent<engine::Canvas>())
        if (engine::Canvas* root = c->rootCanvas()) camera = root->eventCamera();
    const engine::Rect r = rt->GetScreenRect(camera);
    out = glm::vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    return true;
}
