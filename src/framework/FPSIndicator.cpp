#include "framework/FPSIndicator.h"

#include <cmath>
#include <cstdio>

#include "platform/Time.h"

void FPSIndicator::Update() { deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f; }

std::string FPSIndicator::Text(float dt) {
    const double ms = static_cast<double>(dt) * 1000.0;
    const double fps = dt > 0 ? 1.0 / static_cast<double>(dt) : 0.0;
    char buf[64];
    // "0.0" and "0." round half away from zero.
    std::snprintf(buf, sizeof buf, "%.1f ms (%.0f FPS)", std::round(ms * 10.0) / 10.0, std::round(fps));
    return buf;
}

