#pragma once
// The automatic player's hand in the dentist screen's popups, through the pointer only: in the
// filling game it presses on the first star and draws through the others in order, then taps
// "Done" once it takes taps again; in a tooth choice it taps one of the teeth.
#include <vector>

#include "platform/GameObject.h"

class PointerHand;
namespace DentistGame {
class ToothFillingGame;
class ToothPopup;
}  // namespace DentistGame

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
    // The popup's games and teeth as last listed, storage kept: Play runs every frame a popup is open.
    std::vector<DentistGame::ToothFillingGame*> m_Games;
    std::vector<DentistGame::ToothPopup*> m_Teeth;
};
