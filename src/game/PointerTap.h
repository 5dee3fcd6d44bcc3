#pragma once
// A tap on a screen element made through the pointer, as a finger makes it: the pointer moves over
// the element, is held down for a frame and let go over it, so the event system sends the press,
// the release and the click to whatever is on top there (an advert card over a panel takes it, as
// it would take a finger's). The automatic player presses the game's buttons this way, never by
// calling them, and the tests press buttons the same way.
//
// Only the pointer's position and its held button are written: the event system reads a held
// button it has not seen pressed as a press, and the joystick, which starts on a press edge, is
// left alone.
#include <glm/glm.hpp>

#include "platform/GameObject.h"

namespace engine {
class RectTransform;
}

class PointerTap {
public:
    // The centre of an element on the screen in pixels (origin bottom left), as the pointer
    // reports it; false when the element is not on an overlay canvas or has no size.
    static bool ScreenCentre(engine::RectTransform* element, glm::vec2& out);

    // Starts a tap on `element`'s centre; false while a tap runs or when it has no place on screen.
    bool Tap(engine::RectTransform* element);
    // Starts a tap at a screen point.
    bool TapAt(const glm::vec2& screenPoint);
    // Once a frame: moves the tap on by one step (over, down, up); false once it is done.
    bool Step();
    bool busy() const { return m_Phase != Phase::idle; }

private:
    enum class Phase { idle, over, down, up };
    Phase m_Phase = Phase::idle;
    glm::vec2 m_At{0.0f};
};
