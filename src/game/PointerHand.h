#pragma once
// A hand on the screen for the automatic players: it moves the pointer, presses and lets go, and
// gives the engine's input what a mouse gives it through the window (the position, this frame's
// motion, the held button and the edges of a press and a release), so the UI's event system and
// the tools see what a person's mouse would give them.
//
// It writes on the fixed step: the tools' trigger contacts are judged there and read the motion
// of the same step, and the event system reads the pointer later in that frame.
//
// A window's tests and benches may send every hand's moves through the window's own event queue
// instead (`set_device`): then the game reads them as it reads a person's mouse, a frame later.
#include <functional>

#include <glm/glm.hpp>

namespace engine {
class GameObject;
}

class PointerHand {
public:
    // Where the hands' moves go instead of the engine's input: `move` and `button` take screen
    // pixels (origin bottom left); `button` the left button going down (true) or up.
    struct Device {
        std::function<void(glm::vec2)> move;
        std::function<void(glm::vec2, bool)> button;
    };
    // Every hand from now on sends its moves to `device` (an empty one: back to the engine's input).
    static void set_device(Device device);
    static bool hasDevice();

    // Moves the pointer at most `speed` pixels towards `to`; true once there.
    bool MoveTowards(const glm::vec2& to, float speed);
    void JumpTo(const glm::vec2& to);
    // Nudges the pointer by `delta` (motion without a destination, as in rubbing).
    void Nudge(const glm::vec2& delta);
    void Press();
    void Release();
    bool held() const { return m_Held; }
    // Whether the last press may not have reached the game yet: through a device the game reads
    // it a frame later, so a grab is not judged to have missed before then.
    bool pressArriving() const;
    const glm::vec2& position() const { return m_Position; }

    // The centre of a UI object's rectangle in screen pixels (PointerTap's measure); false when it
    // has none or is not shown.
    static bool ScreenCentre(engine::GameObject* go, glm::vec2& out);

private:
    void Sync();
    void Write(const glm::vec2& delta);
    glm::vec2 m_Position{640.0f, 360.0f};
    bool m_Held = false;
    bool m_DeviceHeld = false;  // what the device was last told of the button
    long m_PressFrame = -10;
};
