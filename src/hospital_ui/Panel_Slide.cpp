/*
 * Moves a panel on and off the screen in two layers: the outer group switches between shown and
 * scaled to nothing at once, while the inner group and layer fade and slide through tweens. Open
 * leads to DOShow and Hide to DOHide, and the panel takes input again only when the slide's
 * completion callback runs. m_Open changes before either motion starts, so a callback can tell
 * whether a later call has reversed it.
 */
#include "hospital_ui/Panel_Slide.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace {

// The group is the tween's target, which lets Tweens::Kill(group) stop this fade before another
// one starts.
engine::Tween FadeGroup(engine::CanvasGroup* group, float to, float time) {
    return engine::Tweens::To<float>([group] { return group->alpha(); }, [group](float v) { group->set_alpha(v); },
                                     to, time)
        .SetTarget(group)
        .SetLink(group);
}

// The end x is read at the call, so only y moves, and a caller that repositions the layer must do
// so first.
engine::Tween SlideY(engine::RectTransform* layer, float y, float time) {
    return engine::Tweens::To<glm::vec2>([layer] { return layer->anchoredPosition(); },
                                         [layer](const glm::vec2& v) { layer->set_anchoredPosition(v); },
                                         glm::vec2(layer->anchoredPosition().x, y), time)
        .SetTarget(layer)
        .SetLink(layer);
}

}  // namespace

void Panel_Slide::Awake() {
    m_CanvasGroup = GetComponent<engine::CanvasGroup>();
    if (!m_CanvasGroup) m_CanvasGroup = gameObject()->AddComponent<engine::CanvasGroup>();
    CloseNow();
}

void Panel_Slide::Start() {
    // The builder fills the inner parts after the panel is made; a panel already opened stays.
    if (!m_Open) CloseNow();
}

void Panel_Slide::OnDestroy() {
    // The tweens are registered on the inner parts, not on this panel, so each is killed through
    // its own target.
    if (m_PanelCanvasGroup) engine::Tweens::Kill(m_PanelCanvasGroup);
    if (m_PanelLayer) engine::Tweens::Kill(m_PanelLayer);
}

void Panel_Slide::CloseNow() {
    m_Open = false;
    if (m_CanvasGroup) {
        m_CanvasGroup->set_alpha(0.0f);
        m_CanvasGroup->set_interactable(false);
    }
    transform()->set_localScale(glm::vec3(0.0f));
    if (m_PanelCanvasGroup) {
        // Killed before the alpha is set, or a fade still running would overwrite the 0.
        engine::Tweens::Kill(m_PanelCanvasGroup);
        m_PanelCanvasGroup->set_alpha(0.0f);
        m_PanelCanvasGroup->set_interactable(false);
    }
    if (m_PanelLayer) {
        engine::Tweens::Kill(m_PanelLayer);
        m_PanelLayer->set_anchoredPosition({0.0f, kHiddenY});
    }
}

void Panel_Slide::Open() {
    m_Open = true;
    m_CanvasGroup->set_alpha(1.0f);
    m_CanvasGroup->set_interactable(false);
    transform()->set_localScale(glm::vec3(1.0f));
    engine::ObjectRef<Panel_Slide> self = this;
    // The panel can be destroyed, or a Hide can begin, within the 0.35 s slide; in either case
    // input must stay off.
    DOShow([self] {
        if (self && self->m_Open) self->m_CanvasGroup->set_interactable(true);
    });
}

void Panel_Slide::DOShow(std::function<void()> onComplete) {
    engine::CanvasGroup* group = m_PanelCanvasGroup;
    engine::RectTransform* layer = m_PanelLayer;
    if (group) {
        engine::Tweens::Kill(group);
        group->set_alpha(0.0f);
        group->set_interactable(false);
        FadeGroup(group, 1.0f, kShowFade);
    }
    // With no layer there is no slide to wait for, so onComplete runs inside this call.
    if (!layer) {
        if (group) group->set_interactable(true);
        if (onComplete) onComplete();
        return;
    }
    engine::Tweens::Kill(layer);
    // A show starts from below even when the layer is partway: at y -300 it jumps to -850 first.
    // outBack then carries it past 0 before it settles.
    layer->set_anchoredPosition({0.0f, kHiddenY});
    SlideY(layer, 0.0f, kShowSlide).SetEase(engine::Ease::outBack).OnComplete([group, onComplete = std::move(onComplete)] {
        if (group) group->set_interactable(true);
        if (onComplete) onComplete();
    });
}

void Panel_Slide::DOHide(std::function<void()> onComplete) {
    engine::CanvasGroup* group = m_PanelCanvasGroup;
    engine::RectTransform* layer = m_PanelLayer;
    if (group) {
        engine::Tweens::Kill(group);
        group->set_interactable(false);
        // It stays opaque while it slides away.
        FadeGroup(group, 1.0f, kHideTime);
    }
    if (!layer) {
        if (onComplete) onComplete();
        return;
    }
    engine::Tweens::Kill(layer);
    // No start position is set, so a hide that interrupts a show continues from the layer's
    // current height.
    SlideY(layer, kHiddenY, kHideTime).SetEase(engine::Ease::inBack).OnComplete(std::move(onComplete));
}

void Panel_Slide::Hide(std::function<void()> onComplete) {
    m_Open = false;
    if (m_CanvasGroup) m_CanvasGroup->set_interactable(false);
    engine::ObjectRef<Panel_Slide> self = this;
    DOHide([self, onComplete = std::move(onComplete)] {
        if (!self) return;
        // If Open has run since, m_Open is true again and the outer group must stay visible.
        // onComplete is called either way, but not once the panel is destroyed.
        if (!self->m_Open) {
            self->m_CanvasGroup->set_alpha(0.0f);
            self->m_CanvasGroup->set_interactable(false);
            self->transform()->set_localScale(glm::vec3(0.0f));
        }
        if (onComplete) onComplete();
    });
}
