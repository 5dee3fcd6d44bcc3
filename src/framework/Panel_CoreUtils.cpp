/*
 * Animates a panel between hidden and shown by driving the alpha of its canvas group and the scale
 * of its show layer. Awake must run first, as it finds or adds the group and leaves the panel
 * hidden. Each change of state begins by stopping the running tweens, so the latest request wins.
 */
#include "framework/Panel_CoreUtils.h"

#include "framework/Panel_Core.h"
#include "framework/UIButton.h"
#include "platform/Transform.h"
#include "platform/ui/CanvasGroup.h"

namespace {

// The group is set as the tween's target because StopTweens finds the fade by it.
engine::Tween Fade(engine::CanvasGroup* group, float to, float time) {
    return engine::Tweens::To<float>([group] { return group->alpha(); }, [group](float v) { group->set_alpha(v); },
                                     to, time)
        .SetTarget(group)
        .SetLink(group);
}

}  // namespace

engine::Transform* Panel_CoreUtils::showLayer() const { return m_ShowLayer ? m_ShowLayer : transform(); }

void Panel_CoreUtils::Awake() {
    m_CanvasGroup = GetComponent<engine::CanvasGroup>();
    if (!m_CanvasGroup) m_CanvasGroup = gameObject()->AddComponent<engine::CanvasGroup>();
    m_CanvasGroup->set_alpha(0.0f);
    transform()->set_localScale(glm::vec3(0.0f));
    // Hands the panel its group and button only once both are ready. A panel without a Panel_Core
    // works through this class alone.
    if (auto* core = GetComponent<Panel_Core>()) core->Init(m_CanvasGroup, m_CloseBtn, this);
}

void Panel_CoreUtils::SetCloseInteractable(bool on) {
    if (m_CloseBtn) m_CloseBtn->set_interactable(on);
}

void Panel_CoreUtils::StopTweens() {
    // A show that starts while a hide runs (or the reverse) replaces it: the earlier one's end
    // would otherwise undo the later one.
    engine::Tweens::Kill(m_CanvasGroup);
    engine::Tweens::Kill(showLayer());
}

void Panel_CoreUtils::Show(std::function<void()> onComplete) {
    StopTweens();
    SetCloseInteractable(false);
    // The panel itself was left at scale 0 while hidden, and that would keep a separate show layer
    // at zero size however far it grew.
    transform()->set_localScale(glm::vec3(1.0f));
    Fade(m_CanvasGroup, 1.0f, 0.25f);
    engine::Transform* layer = showLayer();
    layer->set_localScale(glm::vec3(0.0f));
    // The pop takes 0.5 s and the fade 0.25 s, so the panel is opaque halfway through; the close
    // button unlocks when the pop ends.
    engine::Tweens::Scale(layer, 1.0f, 0.5f)
        .SetEase(engine::Ease::outBack)
        .OnComplete([this, onComplete = std::move(onComplete)] {
            SetCloseInteractable(true);
            if (onComplete) onComplete();
        });
}

// Shrink and fade both last 0.25 s and end together. The close button stays locked afterwards,
// until the panel is shown again.
void Panel_CoreUtils::Hide(std::function<void()> onComplete) {
    StopTweens();
    SetCloseInteractable(false);
    Fade(m_CanvasGroup, 0.0f, 0.25f);
    engine::Tweens::Scale(showLayer(), 0.0f, 0.25f)
        .SetEase(engine::Ease::inBack)
        .OnComplete([this, onComplete = std::move(onComplete)] {
            if (onComplete) onComplete();
            transform()->set_localScale(glm::vec3(0.0f));
        });
}

void Panel_CoreUtils::InstanceShow() {
    // A tween left running would overwrite the values set below on its next step.
    StopTweens();
    transform()->set_localScale(glm::vec3(1.0f));
    showLayer()->set_localScale(glm::vec3(1.0f));
    m_CanvasGroup->set_alpha(1.0f);
    SetCloseInteractable(true);
}

void Panel_CoreUtils::InstanceHide() {
    StopTweens();
    SetCloseInteractable(false);
    transform()->set_localScale(glm::vec3(0.0f));
    // Zeroed as well as the panel, since the show layer may be a separate object; when it is the
    // panel itself this changes nothing.
    showLayer()->set_localScale(glm::vec3(0.0f));
    m_CanvasGroup->set_alpha(0.0f);
}

void Panel_CoreUtils::Remove() { engine::GameObject::Destroy(gameObject()); }
