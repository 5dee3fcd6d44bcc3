#pragma once
// The frame-time display: smoothed frame time in the top right corner, in red.
#include <string>

#include "platform/Component.h"

class FPSIndicator : public engine::Behaviour {
public:
    float deltaTime = 0.0f;

    void Update() override;
    // "{0:0.0} ms ({1:0.} FPS)" filled from the smoothed frame time.
    static std::string Text(float deltaTime);
};
