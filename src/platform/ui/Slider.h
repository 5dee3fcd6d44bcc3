#pragma once
// A slider: a value between a minimum and a maximum, clamped on every write, shown by the
// rectangles it drives.
//
// The slider draws nothing itself. Its fill rectangle is stretched from the left edge of its parent
// to the value (anchors x from 0 to the normalized value, full height), and its handle, when there
// is one, sits at the value (both anchors x at the normalized value). The images on those
// rectangles are what the UI kit's draw lists carry, so a renderer draws a slider like any other
// image. Changing the value, the range or either rectangle moves them at once.
//
// CreateSlider builds the usual arrangement: a background, a fill area inset by `padding`, the
// fill, and optionally a round handle.
#include <algorithm>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/ui/EventData.h"
#include "platform/ui/UIEvent.h"

namespace engine {

class Camera;
class Image;
class RectTransform;
class Transform;

class Slider : public Behaviour {
public:
    float minValue() const { return m_MinValue; }
    void set_minValue(float v);
    float maxValue() const { return m_MaxValue; }
    void set_maxValue(float v);
    float value() const { return m_Value; }
    void set_value(float v);
    // 0 at the minimum, 1 at the maximum (0 for an empty range).
    float normalizedValue() const {
        return m_MaxValue > m_MinValue ? (m_Value - m_MinValue) / (m_MaxValue - m_MinValue) : 0.0f;
    }
    void set_normalizedValue(float n) { set_value(m_MinValue + std::clamp(n, 0.0f, 1.0f) * (m_MaxValue - m_MinValue)); }

    RectTransform* fillRect() const { return m_FillRect.get(); }
    void set_fillRect(RectTransform* rect);
    RectTransform* handleRect() const { return m_HandleRect.get(); }
    void set_handleRect(RectTransform* rect);

    // Places the fill and the handle for the present value.
    void UpdateVisuals();

private:
    float m_MinValue = 0.0f;
    float m_MaxValue = 1.0f;
    float m_Value = 0.0f;
    ObjectRef<RectTransform> m_FillRect;
    ObjectRef<RectTransform> m_HandleRect;
};

// Lets the pointer set the slider on the same object: a press on the slider, and dragging from
// there, puts the value under the pointer along the fill area (the fill's parent), and every change
// is told to `onValueChanged`. The slider itself stays a plain display (the loading bar is one), so
// a slider takes the pointer only with this beside it. Needs a graphic with raycastTarget on the
// object or below it to be hit.
class SliderPointer : public Behaviour, public IPointerDownHandler, public IDragHandler,
                      public IInitializePotentialDragHandler {
public:
    UIEvent<float> onValueChanged;

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    // A drag starts at once: the value follows the pointer from the first pixel.
    void OnInitializePotentialDrag(PointerEventData& data) override { data.useDragThreshold = false; }

    // The value the screen point stands for, along the slider's fill area; none when the slider has
    // no fill or the point cannot be placed on its plane.
    std::optional<float> ValueAt(const glm::vec2& screenPoint, const Camera* camera) const;

private:
    void SetFrom(const PointerEventData& data);
};

struct SliderLook {
    glm::vec2 size{400.0f, 24.0f};
    glm::vec4 background{0.0f, 0.0f, 0.0f, 0.35f};
    glm::vec4 fill{1.0f, 1.0f, 1.0f, 1.0f};
    float padding = 4.0f;       // between the background's edge and the fill
    float cornerRadius = 12.0f;  // of the background; the fill's is smaller by the padding
    bool handle = false;
    glm::vec4 handleColor{1.0f, 1.0f, 1.0f, 1.0f};
};

// A slider under `parent`, centred on its parent's centre (place it with its RectTransform), with
// children "Background", "Fill Area" / "Fill" and, if asked, "Handle Slide Area" / "Handle".
Slider* CreateSlider(std::string name, Transform* parent, const SliderLook& look = {});

}  // namespace engine
