#pragma once
// Where the player wants to walk: the stick's two axes (x east, y north, each in -1..1) and
// whether anyone steers at all. The player reads only this, never the stick or the keys.
//
// A person fills it through the on-screen stick (Attach), which reads the pointer, the keys and a
// controller's left stick. An automatic player fills it itself (Drive) and the stick is left out
// until it lets go (StopDriving); it plays through the same intent a person gives, so whatever
// the player does with a stick it does with the automatic player's, and a replay of a run needs
// no more than the input and the seed.
//
// `onSteering(true)` is called when steering begins and `onSteering(false)` when it ends, once per
// change. Steering with both axes at 0 (a finger held still on the stick) is steering: the player
// stands in its walk.
#include <functional>

#include <glm/glm.hpp>

#include "platform/GameObject.h"
#include "platform/Joystick.h"

class MoveIntent {
public:
    MoveIntent() = default;
    MoveIntent(const MoveIntent&) = delete;
    MoveIntent& operator=(const MoveIntent&) = delete;
    ~MoveIntent() { Detach(); }

    glm::vec2 axes() const { return m_Axes; }
    bool steering() const { return m_Steering; }
    std::function<void(bool)> onSteering;

    // A person's side: the stick's reports of touch and release come here from now on.
    void Attach(engine::Joystick* stick);
    // Lets go of the stick (it reports to nobody afterwards).
    void Detach();
    engine::Joystick* stick() const { return m_Stick.get(); }

    // The automatic player's side: steer with these axes (clamped to -1..1) until StopDriving.
    void Drive(glm::vec2 axes);
    // Gives the intent back to the stick: steering as the stick is steered now.
    void StopDriving();
    bool driven() const { return m_Driven; }

    // Brings the intent up to this frame's input (the stick reads it now), so that a step that
    // calls it first walks by this frame's input rather than the last one's.
    void Refresh();

private:
    void SetSteering(bool on);

    engine::ObjectRef<engine::Joystick> m_Stick;
    glm::vec2 m_Axes{0.0f};
    bool m_Steering = false;
    bool m_Driven = false;
};
