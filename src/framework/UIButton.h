#pragma once
// The button of the game's panels: it shrinks while pressed and springs back when the press ends
// or leaves it, plays a click sound, and tells listeners about the press, release, leave and
// re-enter of a press. The click itself is the plain button's (a press released over it).
#include <functional>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/Ease.h"
#include "platform/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/UIEvent.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine

class UIButton : public engine::Button {
public:
    float m_DownScale = 0.9f;
    float m_DownTime = 0.15f;
    glm::vec3 m_CoreScale{1.0f};
    bool m_IsDown = false;
    bool m_IsRollOver = false;
    // Sound of this button's click; empty: the global one.
    std::string clickSoundID;
    // Click sound of every button, from the framework settings; empty: "default-click".
    static inline std::string clickSoundGlobalID;

    engine::UIEvent<> onPointerDown;
    engine::UIEvent<> onPointerUp;
    engine::UIEvent<> onPointerExit;
    engine::UIEvent<> onPointerEnter;

    engine::RectTransform* rectTransform();
    // The first label under the button (empty text when it has none).
    std::string text();
    void set_text(const std::string& value);

    engine::CanvasGroup* InitCanvasGroup();
    // Fades the button's canvas group. A fade already running is retargeted rather than doubled.
    void ChangeAlpha(float to, float time, engine::Ease ease = engine::Ease::outQuad,
                     std::function<void()> onComplete = {}, float delay = 0.0f, bool onStartKill = false,
                     std::optional<float> from = std::nullopt);
    // Moves the anchored position, with the same rules as ChangeAlpha.
    void Move(const glm::vec2& to, float time, engine::Ease ease = engine::Ease::outQuad,
              std::function<void()> onComplete = {}, float delay = 0.0f, std::optional<glm::vec2> from = std::nullopt,
              bool onStartKill = false);

    void OnClick();

    void Awake() override;
    void OnDestroy() override;
    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void OnPointerExit(engine::PointerEventData& data) override;
    void OnPointerEnter(engine::PointerEventData& data) override;

private:
    void ScaleTo(const glm::vec3& scale);

    engine::RectTransform* m_RectTransform = nullptr;
    engine::Text* m_Text = nullptr;
    bool m_TextLooked = false;
    engine::CanvasGroup* m_CanvasGroup = nullptr;
    engine::Tween m_CanvasGroupTweener;
    engine::Tween m_MoveTweener;
};
