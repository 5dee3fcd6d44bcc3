#pragma once
// A hand on the screen for the automatic players: it moves the pointer, presses and lets go, and
// writes that into the engine's input as a backend would (position, the held button, this step's
// motion), so the UI's event system and the tools see what a person's mouse would give them.
//
// It writes on the fixed step: the tools' trigger contacts are judged there and read the motion
// of the same step, and the event system reads the pointer later in that frame.
#include <glm/glm.hpp>

namespace engine {
class GameObject;
}

class PointerHand {
public:
    // Moves the pointer at most `speed` pixels towards `to`; true once there.
    bool MoveTowards(const glm::vec2& to, float speed);
    void JumpTo(const glm::vec2& to);
    // Nudges the pointer by `delta` (motion without a destination, as in rubbing).
    void Nudge(const glm::vec2& delta);
    void Press();
    void Release();
    bool held() const { return m_Held; }
    const glm::vec2& position() const { return m_Position; }

    // The centre of a UI object's rectangle in screen pixels (PointerTap's measure); false when it
    // has none or is not shown.
    static bool ScreenCentre(engine::GameObject* go, glm::vec2& out);

private:
    void Sync();
    void Write(const glm::vec2& delta);
    glm::vec2 m_Position{640.0f, 360.0f};
    bool m_Held = false;
};
