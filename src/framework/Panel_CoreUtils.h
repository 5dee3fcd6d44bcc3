#pragma once
// The show and hide of a panel: a fade of its canvas group together with a pop (out-back) or a
// shrink (in-back) of its show layer, the close button locked while either runs. Hidden panels sit
// at scale 0 and alpha 0.
#include <functional>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Tween.h"

namespace engine {
class CanvasGroup;
class Transform;
}  // namespace engine
class UIButton;

class Panel_CoreUtils : public engine::Behaviour {
public:
    // Editor-set: the layer that pops (the panel itself when none) and the close button.
    engine::Transform* m_ShowLayer = nullptr;
    UIButton* m_CloseBtn = nullptr;

    UIButton* closeBtn() const { return m_CloseBtn; }
    engine::Transform* showLayer() const;
    engine::CanvasGroup* canvasGroup() const { return m_CanvasGroup; }

    virtual void Show(std::function<void()> onComplete);
    virtual void Hide(std::function<void()> onComplete);
    virtual void InstanceShow();
    virtual void InstanceHide();
    virtual void Remove();

    void Awake() override;

private:
    void SetCloseInteractable(bool on);
    void StopTweens();
    engine::CanvasGroup* m_CanvasGroup = nullptr;
};
