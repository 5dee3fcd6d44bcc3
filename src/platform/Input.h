#pragma once
// Pointer, touch, keyboard and axis input as the game reads it. Backends (the SDL window, or a
// test's script when headless) write the state at the start of each frame.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

enum class Key {
    W, A, S, D, Up, Down, Left, Right, Space, Escape, Enter, F3, F11, Tab, Count
};

// Backend side: what the backend writes each frame.
struct InputState {
    glm::vec2 mouse{0.0f};
    glm::vec2 mouseDelta{0.0f};
    std::array<bool, 3> held{}, down{}, up{};
    bool touchSupported = false;
    std::vector<Touch> touches;
    std::array<bool, static_cast<size_t>(Key::Count)> keys{}, keysDown{};
    glm::vec2 stick{0.0f};  // controller left stick after its dead zone
};

class Input {
public:
    // Pointer: the mouse, or the first finger on a touch screen. Positions in pixels, origin at
    // the bottom left as the game's UI expects.
    static glm::vec2 mousePosition() { return s.mouse; }
    static bool GetMouseButton(int button) { return button >= 0 && button < 3 && s.held[button]; }
    static bool GetMouseButtonDown(int button) { return button >= 0 && button < 3 && s.down[button]; }
    static bool GetMouseButtonUp(int button) { return button >= 0 && button < 3 && s.up[button]; }

    static bool touchSupported() { return s.touchSupported; }
    static int touchCount() { return static_cast<int>(s.touches.size()); }
    static Touch GetTouch(int index) {
        return index >= 0 && index < touchCount() ? s.touches[static_cast<size_t>(index)] : Touch{};
    }

    static bool GetKey(Key k) { return s.keys[static_cast<size_t>(k)]; }
    static bool GetKeyDown(Key k) { return s.keysDown[static_cast<size_t>(k)]; }

    // "Horizontal", "Vertical" (keys and controller stick, -1..1), "Mouse X", "Mouse Y" (pointer
    // motion this frame, scaled like the engine's mouse axes).
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name) { return GetAxis(name); }

    // Backend side.
    using State = InputState;
    static State& Mutable() { return s; }
    // The pointer moved to `p`, pressed or let go there (`button` as GetMouseButton numbers them;
    // below 0: a button the game does not read, only the move counts). Every source of pointer
    // input writes through these, so a window's mouse and a stand-in hand give the game the same
    // frame: the motion adds up over the frame, and a press and a release each leave their edge.
    static void MovePointer(State& st, glm::vec2 p);
    static void PressPointer(State& st, glm::vec2 p, int button);
    static void ReleasePointer(State& st, glm::vec2 p, int button);
    // Clears the per-frame edges (down, up, deltas); held state stays.
    static void BeginFrame();
    static void Reset() { s = State{}; }

private:
    static inline State s{};
};

}  // namespace engine
