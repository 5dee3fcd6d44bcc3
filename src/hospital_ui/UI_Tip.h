#pragma once
// A floating HUD message ("Not enough money !"): it pops open, stays a moment, then drifts up
// 200 units while it fades, and reports when it is done (1.75 s in all), so that its owner can
// give it back to the pool. Each tip runs on its own object; several can be up at once.
#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine

class UI_Tip : public engine::Behaviour {
public:
    engine::ObjectRef<engine::Text> m_Text;  // rich text

    static constexpr float kPopTime = 0.25f;
    static constexpr float kFadeDelay = 1.0f;
    static constexpr float kFadeTime = 0.5f;
    static constexpr float kRiseDelay = 0.5f;
    static constexpr float kRiseTime = 1.0f;
    static constexpr float kRise = 200.0f;
    static constexpr float kMinWidth = 360.0f;  // the plate, in canvas units
    static constexpr float kPadding = 36.0f;    // on either side of the message
    static constexpr float kShowTime = kPopTime + kRiseDelay + kRiseTime;  // 1.75 s on screen

    void Show(const std::string& tip, std::function<void()> onComplete);

    // The template "UI_Tip": a rounded dark plate with a centred white label and a canvas group.
    static void RegisterTemplate();

    void Awake() override;

private:
    engine::RectTransform* m_Rect = nullptr;
    engine::CanvasGroup* m_Group = nullptr;
};
