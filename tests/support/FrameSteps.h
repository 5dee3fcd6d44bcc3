#pragma once
// Frames as the headless backend runs them, for tests that play through the frame loop: the
// input's per-frame edges end with each frame.
#include "platform/Engine.h"
#include "platform/Input.h"

namespace testing_support {

inline void StepFrames(int n = 1) {
    for (int i = 0; i < n; ++i) {
        engine::Engine::Frame(1.0f / 60.0f, 1.0f / 60.0f);
        engine::Input::BeginFrame();
    }
}

// Steps until `pred` holds, at most `limit` frames; whether it came to hold.
template <typename Pred>
bool StepFramesUntil(Pred pred, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (pred()) return true;
        StepFrames();
    }
    return pred();
}

}  // namespace testing_support
