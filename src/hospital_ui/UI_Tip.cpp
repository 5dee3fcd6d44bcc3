/*
 * Shows one message on a plate sized to its text. Show resets everything an earlier run may have
 * changed, starts the pop, and the pop's completion starts the fade and the rise together; the end
 * of the rise calls the owner back. RegisterTemplate builds the object that carries the component
 * and wires its label, which Show needs to write the message.
 */
#include "hospital_ui/UI_Tip.h"

#include <utility>

#include "platform/Prefab.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMetrics.h"

void UI_Tip::Awake() {
    m_Rect = engine::RectTransform::Of(gameObject());
    m_Group = GetComponent<engine::CanvasGroup>();
    if (!m_Group) m_Group = gameObject()->AddComponent<engine::CanvasGroup>();
}

void UI_Tip::Show(const std::string& tip, std::function<void()> onComplete) {
    // Show can come before Awake has run; the pointers it fills are used below without a check.
    if (!m_Rect) Awake();
    if (engine::Text* label = m_Text.get()) {
        label->set_text(tip);
        // The plate fits the message, so that a long room message never spills over its edges.
        engine::TextMeasureRequest request;
        const std::string plain = label->plainText();
        request.text = plain;
        request.fontSize = label->fontSize();
        request.font = label->font();
        request.bold = label->fontStyle() == engine::FontStyle::bold;
        const float width = engine::TextMetrics::Measure(request).x + 2 * kPadding;
        // Text 500 units wide gives a plate of 500 + 72 = 572; text of 200 would give 272 and gets
        // the minimum of 360. The height stays as it was.
        m_Rect->set_sizeDelta({width > kMinWidth ? width : kMinWidth, m_Rect->sizeDelta().y});
    }
    // The three animations act on three different targets, so a reused tip has to stop each one
    // before its values are reset.
    engine::Tweens::Kill(transform());
    engine::Tweens::Kill(m_Rect);
    engine::Tweens::Kill(m_Group);
    m_Group->set_alpha(1.0f);
    m_Rect->set_anchoredPosition({0.0f, 0.0f});
    transform()->set_localEulerAngles(glm::vec3(0.0f));
    // Only the height starts at zero, so the plate unfolds vertically at its full width.
    transform()->set_localScale({1.0f, 0.0f, 1.0f});

    engine::RectTransform* rect = m_Rect;
    engine::CanvasGroup* group = m_Group;
    engine::Tweens::Scale(transform(), 1.0f, kPopTime)
        .SetEase(engine::Ease::outBack)
        .OnComplete([this, rect, group, done = std::move(onComplete)]() mutable {
            // Counted from the end of the pop, the fade runs from 1.0 to 1.5 s and the rise from
            // 0.5 to 1.5 s. They end together, so one callback, on the rise, is enough.
            engine::Tweens::To<float>([group] { return group->alpha(); }, [group](float a) { group->set_alpha(a); },
                                      0.0f, kFadeTime)
                .SetDelay(kFadeDelay)
                .SetTarget(group)
                .SetLink(this);
            engine::Tweens::To<float>([rect] { return rect->anchoredPosition().y; },
                                      [rect](float y) { rect->set_anchoredPosition({rect->anchoredPosition().x, y}); },
                                      kRise, kRiseTime)
                .SetDelay(kRiseDelay)
                .SetTarget(rect)
                .SetLink(this)
                .OnComplete([done = std::move(done)] {
                    if (done) done();
                });
        });
}

void UI_Tip::RegisterTemplate() {
    engine::Prefabs::Register("UI_Tip", [](engine::Transform* parent) {
        engine::GameObject* go = engine::CreateUIObject("UI_Tip", parent);
        auto* rt = engine::RectTransform::Of(go);
        rt->set_sizeDelta({kMinWidth, 76.0f});
        auto* plate = go->AddComponent<engine::Image>();
        plate->set_color({0.08f, 0.1f, 0.16f, 0.82f});
        plate->set_cornerRadius(22.0f);
        plate->set_raycastTarget(false);  // a tip never swallows a tap meant for the game
        go->AddComponent<engine::CanvasGroup>()->set_blocksRaycasts(false);

        engine::GameObject* textGo = engine::CreateUIObject("Text", go->transform());
        engine::RectTransform::Of(textGo)->Stretch();
        auto* text = textGo->AddComponent<engine::Text>();
        text->set_fontSize(34);
        text->set_fontStyle(engine::FontStyle::bold);
        text->set_alignment(engine::TextAnchor::middleCenter);
        text->set_color({1.0f, 1.0f, 1.0f, 1.0f});
        text->set_supportRichText(true);
        text->horizontalOverflow = engine::HorizontalWrapMode::overflow;
        text->set_raycastTarget(false);

        go->AddComponent<UI_Tip>()->m_Text = text;
        return go;
    });
}
