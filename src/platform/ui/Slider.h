#pragma once
// A slider's value between its minimum and maximum, clamped on every write. The UI kit draws it.
#include <algorithm>

#include "platform/Component.h"

namespace engine {

class Slider : public Behaviour {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value() const { return m_Value; }
    void set_value(float v) { m_Value = std::clamp(v, minValue, maxValue); }
    float normalizedValue() const {
        return maxValue > minValue ? (m_Value - minValue) / (maxValue - minValue) : 0.0f;
    }

private:
    float m_Value = 0.0f;
};

}  // namespace engine
