/*
 * Passes on only left clicks, and only while the button is active and interactable.
 */
#include "platform/ui/Button.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& data) {
    if (data.button != InputButton::left) return;
    if (!IsActive() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace engine
