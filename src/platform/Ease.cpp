/*
 * Turns a tween's elapsed fraction into eased progress and gives each curve a printable name.
 * EaseValue settles the ends first, then picks a formula by enum value. The three bounce curves
 * share OutBounce.
 */
#include "platform/Ease.h"

namespace engine {
namespace {

constexpr float kBack = 1.70158f;
// inOutBack halves its output, so a larger constant is needed to keep the overshoot near 10%.
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas that meet at 1: at t = 1/2.75 the first gives 7.5625 / 7.5625 = 1, and the second
// starts from 0.25 + 0.75 = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

float EaseValue(Ease ease, float t) {
    // The ends are exact whatever the rounding inside the curves.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::linear: return t;
        case Ease::inQuad: return t * t;
        case Ease::outQuad: return t * (2.0f - t);
        case Ease::inOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
        case Ease::inCubic: return t * t * t;
        case Ease::outCubic: {
            const float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::inOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = 2.0f * t - 2.0f;
            return 0.5f * u * u * u + 1.0f;
        }
        // Negative early on: t = 0.5 gives about -0.088, so callers must accept values outside 0
        // to 1.
        case Ease::inBack: return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::outBack: {
            const float u = t - 1.0f;
            return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f;
        }
        case Ease::inOutBack: {
            float u = 2.0f * t;
            // Both halves reach 0.5 at t = 0.5, so the join has no jump.
            if (u < 1.0f) return 0.5f * (u * u * ((kBackInOut + 1.0f) * u - kBackInOut));
            u -= 2.0f;
            return 0.5f * (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f);
        }
        case Ease::inBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::outBounce: return OutBounce(t);
        case Ease::inOutBounce:
            // Each half runs the bounce at double speed and half height.
            return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t)) : 0.5f * (1.0f + OutBounce(2.0f * t - 1.0f));
    }
    // Reached only by a value outside the enum, treated as linear.
    return t;
}

const char* EaseName(Ease ease) {
    switch (ease) {
        case Ease::linear: return "linear";
        case Ease::inQuad: return "inQuad";
        case Ease::outQuad: return "outQuad";
        case Ease::inOutQuad: return "inOutQuad";
        case Ease::inCubic: return "inCubic";
        case Ease::outCubic: return "outCubic";
        case Ease::inOutCubic: return "inOutCubic";
        case Ease::inBack: return "inBack";
        case Ease::outBack: return "outBack";
        case Ease::inOutBack: return "inOutBack";
        case Ease::inBounce: return "inBounce";
        case Ease::outBounce: return "outBounce";
        case Ease::inOutBounce: return "inOutBounce";
    }
    return "?";
}

}  // namespace engine
