#pragma once
// A control that reacts to the pointer: it tracks whether the pointer is over it and pressing it,
// and tints its target graphic for its state (normal, highlighted, pressed, disabled). It is
// interactable while its own flag is on and every canvas group above it allows interaction.
#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/ui/EventData.h"

namespace engine {

class Graphic;

struct ColorBlock {
    glm::vec4 normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { none, colorTint };
    enum class SelectionState { normal, highlighted, pressed, disabled };

    bool interactable() const { return m_Interactable; }
    void set_interactable(bool v) { m_Interactable = v; }
    // The graphic to tint: the one set, else a graphic on the same object.
    Graphic* targetGraphic() const;
    void set_targetGraphic(Graphic* g);
    Transition transition = Transition::colorTint;
    ColorBlock colors;

    // Own flag and canvas groups; what the pointer handling asks.
    bool IsInteractable() const;
    bool IsActive() const { return isActiveAndEnabled(); }
    SelectionState currentSelectionState() const;
    // The colour multiplier for the present state (white without a tint transition).
    glm::vec4 currentTint() const;
    bool isPointerInside() const { return m_PointerInside; }
    bool isPointerDown() const { return m_PointerDown; }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Attach();
    bool m_Interactable = true;
    bool m_PointerInside = false;
    bool m_PointerDown = false;
    ObjectRef<Graphic> m_TargetGraphic;
};

}  // namespace engine
