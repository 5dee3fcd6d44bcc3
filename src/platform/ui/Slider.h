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
#include <string>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace engine {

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
