#include "platform/Input.h"

#include <algorithm>

namespace engine {

float Input::GetAxis(std::string_view name) {
    auto key = [](Key k) { return s.keys[static_cast<size_t>(k)] ? 1.0f : 0.0f; };
    if (name == "Horizontal") {
        const float v = key(Key::D) + key(Key::Right) - key(Key::A) - key(Key::Left) + s.stick.x;
        return std::clamp(v, -1.0f, 1.0f);
    }
    if (name == "Vertical") {
        const float v = key(Key::W) + key(Key::Up) - key(Key::S) - key(Key::Down) + s.stick.y;
        return std::clamp(v, -1.0f, 1.0f);
    }
    // The engine reports mouse axes as pixels moved times 0.1.
    if (name == "Mouse X") return s.mouseDelta.x * 0.1f;
    if (name == "Mouse Y") return s.mouseDelta.y * 0.1f;
    return 0.0f;
}

void Input::MovePointer(State& st, glm::vec2 p) {
    st.mouseDelta += p - st.mouse;
    st.mouse = p;
}

void Input::PressPointer(State& st, glm::vec2 p, int button) {
    MovePointer(st, p);
    if (button < 0 || button >= static_cast<int>(st.held.size())) return;
    st.held[static_cast<size_t>(button)] = true;
    st.down[static_cast<size_t>(button)] = true;
}

void Input::ReleasePointer(State& st, glm::vec2 p, int button) {
    MovePointer(st, p);
    if (button < 0 || button >= static_cast<int>(st.held.size())) return;
    // A press and release inside one frame still shows both edges; held ends now.
    st.held[static_cast<size_t>(button)] = false;
    st.up[static_cast<size_t>(button)] = true;
}

void Input::BeginFrame() {
    s.down = {};
    s.up = {};
    s.keysDown = {};
    s.mouseDelta = glm::vec2(0.0f);
    // Ended touches are gone the frame after; the rest carry on as stationary until moved.
    s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                   [](const Touch& t) {
                                       return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                   }),
                    s.touches.end());
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
    }
}

}  // namespace engine
