/*
 * Adds press feedback, a click sound, and fade and move tweens to the plain button. Two flags
 * carry a press through the pointer handlers: one says it has begun and not yet ended, the other
 * that the pointer is still over the button. Each handler updates them, rescales and notifies its
 * listeners only while the button is interactable, but passes the event on to the base button in
 * every case.
 */
#include "framework/UIButton.h"

#include "framework/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

void UIButton::Awake() {
    // The scale at waking becomes the resting size that every release returns to; a scale set on
    // the transform later is not picked up here.
    m_CoreScale = transform()->localScale();
    m_IsDown = false;
    m_IsRollOver = false;
    m_RectTransform = engine::RectTransform::Of(gameObject());
    onClick.AddListener([this] { OnClick(); });
}

void UIButton::OnDestroy() {
    onClick.RemoveAllListeners();
    onPointerDown.RemoveAllListeners();
    onPointerUp.RemoveAllListeners();
    onPointerExit.RemoveAllListeners();
    onPointerEnter.RemoveAllListeners();
    Button::OnDestroy();
}

engine::RectTransform* UIButton::rectTransform() {
    if (!m_RectTransform) m_RectTransform = engine::RectTransform::Of(gameObject());
    return m_RectTransform;
}

std::string UIButton::text() {
    if (!m_TextLooked) {
        m_Text = gameObject()->GetComponentInChildren<engine::Text>(true);
        // Only a successful search is remembered, so a label added later is still found, while a
        // button without one searches on every call.
        m_TextLooked = m_Text != nullptr;
    }
    return m_Text ? m_Text->text() : std::string();
}

void UIButton::set_text(const std::string& value) {
    // Called for its side effect of filling m_Text.
    text();
    if (m_Text) m_Text->set_text(value);
}

engine::CanvasGroup* UIButton::InitCanvasGroup() {
    if (!m_CanvasGroup) {
        m_CanvasGroup = GetComponent<engine::CanvasGroup>();
        if (!m_CanvasGroup) m_CanvasGroup = gameObject()->AddComponent<engine::CanvasGroup>();
    }
    return m_CanvasGroup;
}

void UIButton::ChangeAlpha(float to, float time, engine::Ease ease, std::function<void()> onComplete, float delay,
                           bool onStartKill, std::optional<float> from) {
    engine::CanvasGroup* group = InitCanvasGroup();
    // A given start value kills the running tweens first and then sets the alpha, so the new fade
    // begins exactly there. Without one, onStartKill restarts from the current alpha.
    if (from) {
        engine::Tweens::Kill(group);
        group->set_alpha(*from);
    } else if (onStartKill) {
        engine::Tweens::Kill(group);
    } else if (m_CanvasGroupTweener.IsActive() && m_CanvasGroupTweener.IsPlaying()) {
        // Retargeting returns before the delay is applied, so the delay counts only for a newly
        // made tween.
        m_CanvasGroupTweener.ChangeEndValue(to, time, true).SetEase(ease).OnComplete(std::move(onComplete));
        return;
    }
    m_CanvasGroupTweener =
        engine::Tweens::To<float>([group] { return group->alpha(); }, [group](float v) { group->set_alpha(v); }, to,
                                  time)
            .SetTarget(group)
            .SetLink(this)
            .SetEase(ease)
            .SetDelay(delay)
            .OnComplete(std::move(onComplete));
}

// Here the start value comes before onStartKill, the reverse of ChangeAlpha's parameter order.
void UIButton::Move(const glm::vec2& to, float time, engine::Ease ease, std::function<void()> onComplete, float delay,
                    std::optional<glm::vec2> from, bool onStartKill) {
    engine::RectTransform* rt = rectTransform();
    if (from) {
        engine::Tweens::Kill(rt);
        rt->set_anchoredPosition(*from);
    } else if (onStartKill) {
        engine::Tweens::Kill(rt);
    } else if (m_MoveTweener.IsActive() && m_MoveTweener.IsPlaying()) {
        m_MoveTweener.ChangeEndValue(to, time, true).SetEase(ease).OnComplete(std::move(onComplete));
        return;
    }
    m_MoveTweener = engine::Tweens::To<glm::vec2>([rt] { return rt->anchoredPosition(); },
                                                  [rt](const glm::vec2& v) { rt->set_anchoredPosition(v); }, to, time)
                        .SetTarget(rt)
                        .SetLink(this)
                        .SetEase(ease)
                        .SetDelay(delay)
                        .OnComplete(std::move(onComplete));
}

void UIButton::OnClick() {
    // The button's own sound wins over the global one, and the built-in name is the last resort.
    if (!clickSoundID.empty()) GameManager::PlaySound(clickSoundID);
    else if (!clickSoundGlobalID.empty()) GameManager::PlaySound(clickSoundGlobalID);
    else GameManager::PlaySound("default-click");
}

void UIButton::ScaleTo(const glm::vec3& scale) {
    // A quick press and release would otherwise leave two tweens pulling the scale in different
    // directions.
    engine::Tweens::Kill(transform());
    engine::Tweens::Scale(transform(), scale, m_DownTime);
}

void UIButton::OnPointerDown(engine::PointerEventData& data) {
    if (IsInteractable() && !m_IsDown) {
        m_IsDown = true;
        m_IsRollOver = true;
        // The shrink is relative to the resting size: a core scale of 2 with the default 0.9 goes
        // to 1.8.
        ScaleTo(m_CoreScale * m_DownScale);
        onPointerDown.Invoke();
    }
    Button::OnPointerDown(data);
}

void UIButton::OnPointerUp(engine::PointerEventData& data) {
    // The rollover flag is not tested, so a press that slid off the button still reports its
    // release.
    if (IsInteractable() && m_IsDown) {
        m_IsDown = false;
        m_IsRollOver = false;
        ScaleTo(m_CoreScale);
        onPointerUp.Invoke();
    }
    Button::OnPointerUp(data);
}

void UIButton::OnPointerExit(engine::PointerEventData& data) {
    // The press stays down on leaving, which lets OnPointerEnter shrink the button again; plain
    // hovering without a press does nothing.
    if (IsInteractable() && m_IsDown && m_IsRollOver) {
        m_IsRollOver = false;
        ScaleTo(m_CoreScale);
        onPointerExit.Invoke();
    }
    Button::OnPointerExit(data);
}

void UIButton::OnPointerEnter(engine::PointerEventData& data) {
    if (IsInteractable() && m_IsDown && !m_IsRollOver) {
        m_IsRollOver = true;
        ScaleTo(m_CoreScale * m_DownScale);
        onPointerEnter.Invoke();
    }
    Button::OnPointerEnter(data);
}
