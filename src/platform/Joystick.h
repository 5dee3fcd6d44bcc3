#pragma once
// The floating on-screen stick that steers the player.
//
// Pressing the pointer (the mouse, or the first finger) anywhere that is not a HUD control puts the
// stick's centre there; dragging moves the knob, which stays within `radius` pixels of the centre.
// The axes are the knob's offset over the radius, each in -1..1; an offset shorter than
// `deadZone` (a fraction of the radius) gives 0 on both. Releasing hides the stick and zeroes the
// axes.
//
// The keyboard (WASD, arrows) and a controller's left stick steer through the same axes: while they
// are held and no pointer drags the stick, the axes are theirs (Input's "Horizontal"/"Vertical"),
// after the same dead zone.
//
// `onTouch(true)` is called when steering begins (a press outside the HUD, or a key or stick leaving
// rest) and `onTouch(false)` when it ends, once per change. The stick reads the input in its Update;
// Poll does the same by hand. Keys held together on a diagonal give a unit-length direction, so the
// player walks no faster on a diagonal than straight on.
#include <functional>

#include <glm/glm.hpp>

#include "platform/Component.h"

namespace engine {

class Joystick : public Behaviour {
public:
    float radius = 90.0f;   // pixels from the centre to the knob's furthest place
    float deadZone = 0.1f;  // fraction of the radius

    // Called with true when steering begins and false when it ends.
    std::function<void(bool)> onTouch;
    // Whether a screen point lies over a HUD control, where a press belongs to the control and not
    // to the stick. By default the UI is asked what it would hit there.
    std::function<bool(const glm::vec2&)> isOverUI;

    float Horizontal() const { return m_Axes.x; }
    float Vertical() const { return m_Axes.y; }
    glm::vec2 axes() const { return m_Axes; }
    bool touched() const { return m_Source != Source::none; }

    // For drawing: the stick shows while the pointer drags it. Pixels, origin at the bottom left.
    bool visible() const { return m_Source == Source::pointer; }
    glm::vec2 centre() const { return m_Centre; }
    glm::vec2 knob() const { return m_Knob; }

    // Reads this frame's input; Update calls it.
    void Poll();
    // Ends steering now (zero axes, stick hidden); reports the end when `notify` and it was steered.
    void Release(bool notify = true);

    void Update() override { Poll(); }
    void OnDisable() override { Release(true); }

private:
    enum class Source { none, pointer, keys };
    bool PointerDown(glm::vec2& at) const;
    bool PointerHeld(glm::vec2& at) const;
    bool OverUI(const glm::vec2& at) const;
    glm::vec2 ApplyDeadZone(glm::vec2 v) const;
    void SetSource(Source s);
    void ReadKeys();

    Source m_Source = Source::none;
    glm::vec2 m_Axes{0.0f};
    glm::vec2 m_Centre{0.0f};
    glm::vec2 m_Knob{0.0f};
};

}  // namespace engine
