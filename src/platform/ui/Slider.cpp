/*
 * Keeps a clamped value and shows it by moving the anchors of a fill and a handle. Each write of
 * the value or range goes through set_value, which clamps and then calls UpdateVisuals.
 * SliderPointer works the other way, from a screen point to a value, and hands the result to the
 * same set_value. CreateSlider builds the object tree and connects its rectangles to the slider.
 */
#include "platform/ui/Slider.h"

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace engine {

void Slider::set_minValue(float v) {
    m_MinValue = v;
    // Clamps the stored value to the new range, and the old value is not remembered: 0.5 in 0..1
    // becomes 10 once the range is 10..20. Set the range first, then the value.
    set_value(m_Value);
}

void Slider::set_maxValue(float v) {
    m_MaxValue = v;
    set_value(m_Value);
}

void Slider::set_value(float v) {
    // An inverted range holds everything at the minimum rather than letting std::clamp misbehave.
    m_Value = m_MaxValue > m_MinValue ? std::clamp(v, m_MinValue, m_MaxValue) : m_MinValue;
    UpdateVisuals();
}

void Slider::set_fillRect(RectTransform* rect) {
    m_FillRect = rect;
    UpdateVisuals();
}

void Slider::set_handleRect(RectTransform* rect) {
    m_HandleRect = rect;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    if (RectTransform* fill = m_FillRect.get()) fill->SetAnchors({0.0f, 0.0f}, {n, 1.0f});
    if (RectTransform* handle = m_HandleRect.get()) {
        // Equal x anchors give the handle no width of its own, so its width comes from sizeDelta
        // alone.
        handle->SetAnchors({n, 0.0f}, {n, 1.0f});
        handle->set_anchoredPosition({0.0f, 0.0f});
    }
}

std::optional<float> SliderPointer::ValueAt(const glm::vec2& screenPoint, const Camera* camera) const {
    Slider* slider = GetComponent<Slider>();
    RectTransform* fill = slider ? slider->fillRect() : nullptr;
    // Measured along the fill's parent, since the fill's own width changes with the value.
    RectTransform* area = fill ? fill->parentRect() : nullptr;
    if (!area) return std::nullopt;
    area->RefreshChain();
    glm::vec2 local;
    if (!RectTransform::ScreenPointToLocalPointInRectangle(area, screenPoint, camera, local)) return std::nullopt;
    const Rect r = area->rect();
    if (r.width <= 0.0f) return std::nullopt;
    // r.x is the left edge in local space. For an area 200 wide with r.x = -100, local.x = -50
    // gives 0.25, or 2.5 in a range of 0..10. Points past either end give that end's value.
    const float n = std::clamp((local.x - r.x) / r.width, 0.0f, 1.0f);
    return slider->minValue() + n * (slider->maxValue() - slider->minValue());
}

void SliderPointer::SetFrom(const PointerEventData& data) {
    Slider* slider = GetComponent<Slider>();
    if (!slider) return;
    const std::optional<float> v = ValueAt(data.position, data.pressEventCamera());
    if (!v) return;
    const float before = slider->value();
    slider->set_value(*v);
    // Compared after clamping, so dragging on beyond an end raises no further events. Calling
    // set_value directly raises none at all.
    if (slider->value() != before) onValueChanged.Invoke(slider->value());
}

void SliderPointer::OnPointerDown(PointerEventData& data) {
    if (data.button == InputButton::left) SetFrom(data);
}

void SliderPointer::OnDrag(PointerEventData& data) {
    if (data.button == InputButton::left) SetFrom(data);
}

namespace {

// A child stretched over its parent, `inset` pixels in from each edge.
RectTransform* Inset(GameObject* go, float insetX, float insetY) {
    RectTransform* rt = RectTransform::Of(go);
    rt->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rt->set_pivot({0.5f, 0.5f});
    // With stretched anchors, sizeDelta is added to the parent's size: an inset of 4 in a 400 by
    // 24 parent gives 392 by 16.
    rt->set_sizeDelta({-2.0f * insetX, -2.0f * insetY});
    rt->set_anchoredPosition({0.0f, 0.0f});
    return rt;
}

Image* PlainImage(GameObject* go, const glm::vec4& color, float radius) {
    auto* img = go->AddComponent<Image>();
    img->set_color(color);
    img->set_cornerRadius(radius);
    // These images do not take the pointer, so a slider built here needs another raycast target
    // before SliderPointer can be hit.
    img->set_raycastTarget(false);
    return img;
}

}  // namespace

Slider* CreateSlider(std::string name, Transform* parent, const SliderLook& look) {
    GameObject* root = CreateUIObject(std::move(name), parent);
    RectTransform* rt = RectTransform::Of(root);
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->set_sizeDelta(look.size);
    rt->set_anchoredPosition({0.0f, 0.0f});

    GameObject* background = CreateUIObject("Background", root->transform());
    Inset(background, 0.0f, 0.0f);
    PlainImage(background, look.background, look.cornerRadius);

    GameObject* area = CreateUIObject("Fill Area", root->transform());
    Inset(area, look.padding, look.padding);
    GameObject* fillGo = CreateUIObject("Fill", area->transform());
    RectTransform* fill = RectTransform::Of(fillGo);
    fill->set_pivot({0.5f, 0.5f});
    fill->set_sizeDelta({0.0f, 0.0f});
    // Less the padding, the inner corners follow the outer ones: 12 - 4 = 8. Padding larger than
    // the radius gives square corners.
    PlainImage(fillGo, look.fill, std::max(0.0f, look.cornerRadius - look.padding));

    auto* slider = root->AddComponent<Slider>();
    slider->set_fillRect(fill);
    if (look.handle) {
        // The handle's centre runs from end to end of the fill area.
        GameObject* slide = CreateUIObject("Handle Slide Area", root->transform());
        Inset(slide, look.padding, 0.0f);
        GameObject* handleGo = CreateUIObject("Handle", slide->transform());
        RectTransform* handle = RectTransform::Of(handleGo);
        handle->set_pivot({0.5f, 0.5f});
        // Width equals the slider's height and the anchors stretch it vertically, so at 24 high it
        // is 24 by 24, and a radius of 12 makes it round.
        handle->set_sizeDelta({look.size.y, 0.0f});
        PlainImage(handleGo, look.handleColor, look.size.y * 0.5f);
        slider->set_handleRect(handle);
    }
    return slider;
}

}  // namespace engine
