#pragma once
// A selectable that raises onClick when it is clicked (pressed and released over it) while it is
// active and interactable.
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;
    void OnPointerClick(PointerEventData& data) override;
};

}  // namespace engine
