#pragma once
// The motions the hospital's offer panels share: the panel's own group opens (alpha 1, scale 1)
// and closes (alpha 0, scale 0, no input) at once, while its inner panel slides up from below the
// screen with an overshoot and back down. The inner panel takes input only once it has arrived.
//
// The panels derive from the framework's Panel_Core, so they are shown and hidden the way the
// game's other panels are; their slide replaces the core's pop.
#include <functional>

#include "framework/Panel_Core.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

class Panel_Slide : public Panel_Core {
public:
    static constexpr float kHiddenY = -850.0f;
    static constexpr float kShowFade = 0.15f;
    static constexpr float kShowSlide = 0.35f;
    static constexpr float kHideTime = 0.2f;

    engine::RectTransform* m_PanelLayer = nullptr;     // the inner panel that slides
    engine::CanvasGroup* m_PanelCanvasGroup = nullptr; // its group

    // Inner group fades in and the inner panel slides to y 0; then it takes input and `onComplete`.
    void DOShow(std::function<void()> onComplete);
    // The inner panel stops taking input and slides away; then `onComplete`.
    void DOHide(std::function<void()> onComplete);
    // DOHide, then the panel closes and `onComplete` is called.
    void Hide(std::function<void()> onComplete) override;
    // Opened and sliding in (or in), and not on its way out.
    bool isOpen() const { return m_Open; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

protected:
    // The panel's own group at alpha 1, scale 1, no input yet; then DOShow, after which the group
    // takes input.
    void Open();
    // Every part hidden at once, the inner panel below the screen.
    void CloseNow();

private:
    bool m_Open = false;
};
