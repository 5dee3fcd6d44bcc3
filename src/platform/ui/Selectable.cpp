/*
 * Turns pointer events and the interactable flags into one state, and that state into a tint. The
 * pointer handlers only record flags; state and colour are worked out from them whenever asked
 * for, so a canvas group change needs no refresh here. The graphic is given this object as its
 * tint source, which Attach sets and OnDestroy takes back.
 */
#include "platform/ui/Selectable.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace engine {

Graphic* Selectable::targetGraphic() const {
    if (Graphic* g = m_TargetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

void Selectable::set_targetGraphic(Graphic* g) {
    // Must run before m_TargetGraphic changes, because targetGraphic() reads it. A graphic that
    // another control has since claimed keeps that control as its source.
    if (Graphic* old = targetGraphic(); old && old->tintSource() == this) old->set_tintSource(nullptr);
    m_TargetGraphic = g;
    Attach();
}

void Selectable::Attach() {
    if (Graphic* g = targetGraphic()) g->set_tintSource(this);
}

bool Selectable::IsInteractable() const {
    return m_Interactable && CanvasGroup::Effective(transform()).interactable;
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    // The order is the priority: disabled hides a press, and a press moved off the control shows
    // normal until the pointer returns.
    if (!IsInteractable()) return SelectionState::disabled;
    if (m_PointerDown && m_PointerInside) return SelectionState::pressed;
    if (m_PointerInside) return SelectionState::highlighted;
    return SelectionState::normal;
}

glm::vec4 Selectable::currentTint() const {
    if (transition != Transition::colorTint) return glm::vec4(1.0f);
    glm::vec4 c = colors.normalColor;
    switch (currentSelectionState()) {
        case SelectionState::normal: c = colors.normalColor; break;
        case SelectionState::highlighted: c = colors.highlightedColor; break;
        case SelectionState::pressed: c = colors.pressedColor; break;
        case SelectionState::disabled: c = colors.disabledColor; break;
    }
    // Alpha is scaled too: a multiplier of 2 turns a disabled alpha of 0.5 into 1.
    return c * colors.colorMultiplier;
}

void Selectable::OnPointerDown(PointerEventData& data) {
    if (data.button != InputButton::left) return;
    m_PointerDown = true;
}
void Selectable::OnPointerUp(PointerEventData& data) {
    if (data.button != InputButton::left) return;
    m_PointerDown = false;
}
void Selectable::OnPointerEnter(PointerEventData&) { m_PointerInside = true; }
void Selectable::OnPointerExit(PointerEventData&) { m_PointerInside = false; }

void Selectable::OnEnable() { Attach(); }
void Selectable::OnDisable() {
    m_PointerDown = false;
    m_PointerInside = false;
}
void Selectable::OnDestroy() {
    if (Graphic* g = targetGraphic(); g && g->tintSource() == this) g->set_tintSource(nullptr);
}

}  // namespace engine
