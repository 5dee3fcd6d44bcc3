#pragma once
// The automatic player's hand in the dentist screen's popups, through the pointer only: in the
// filling game it presses on the first star and draws through the others in order, then taps
// "Done" once it takes taps again; in a tooth choice it taps one of the teeth.
#include "platform/GameObject.h"

class PointerHand;

class DentistPopupPlayer {
public:
    // Plays the open popup one fixed step; false when it is none this player knows.
    bool Play(PointerHand& hand, engine::GameObject* popup);
    void Reset();

private:
    bool Tap(PointerHand& hand, engine::GameObject* go);
    int m_Star = 0;
    int m_TapStep = 0;
    bool m_Pressed = false;
    long m_ReleasedFrame = -10;
};
