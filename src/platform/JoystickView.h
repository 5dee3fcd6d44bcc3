#pragma once
// How the on-screen stick looks: a translucent ring where the finger went down and a knob under the
// finger, on an overlay canvas of their own below the HUD, shown only while the pointer drags the
// stick. Neither takes pointer hits, so the stick never hides a HUD control from the pointer.
#include "platform/Component.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Image;
class Joystick;

class JoystickView : public Behaviour {
public:
    // Drawn below the HUD's canvases.
    static constexpr int kSortingOrder = -10;

    // Builds the canvas with the ring and the knob for `stick` (on the stick's object when none is
    // given), and keeps them in step with the stick every frame.
    static JoystickView* Attach(Joystick* stick);

    Image* ring() const { return m_Ring; }
    Image* knob() const { return m_Knob; }
    bool shown() const;

    // Puts the pieces where the stick says; LateUpdate calls it.
    void Refresh();
    void LateUpdate() override { Refresh(); }

private:
    Joystick* m_Stick = nullptr;
    Canvas* m_Canvas = nullptr;
    CanvasGroup* m_Group = nullptr;
    Image* m_Ring = nullptr;
    Image* m_Knob = nullptr;
};

}  // namespace engine
