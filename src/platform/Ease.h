#pragma once
// Easing curves for tweens: t in [0, 1] (elapsed / duration) to the fraction of the way from the
// start value to the end value. The back curves overshoot by about 10% (s = 1.70158); the bounce
// curves bounce three times. Every curve maps 0 to 0 and 1 to 1.

namespace engine {

enum class Ease {
    linear,
    inQuad,
    outQuad,  // the default: a soft stop, what a UI fade or slide wants when nobody says otherwise
    inOutQuad,
    inCubic,
    outCubic,
    inOutCubic,
    inBack,
    outBack,
    inOutBack,
    inBounce,
    outBounce,
    inOutBounce,
};

// The ease a tween gets when none is set.
constexpr Ease kDefaultEase = Ease::outQuad;

float EaseValue(Ease ease, float t);

const char* EaseName(Ease ease);

}  // namespace engine
