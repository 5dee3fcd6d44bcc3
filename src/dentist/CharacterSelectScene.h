#pragma once
// Builds "CharacterSelect", the screen the standalone dentist game opens on, from the scene asset's
// "characterSelect" (DentistSceneData):
//
//   Canvas                       OrchidMenuManager ("CharacterSelect"), LevelSelectManager
//     Background, Title
//     CarouselWindow
//       Clip                     the scroll view (dragged along x only, anywhere in the window);
//                                clips the row: a character scrolled out of it takes no touch
//         Viewport               one cell, what the row's ends are measured against
//           Content              ScrollRectSnapController
//             Character<k>       animator, CharacterLock; Button (card, face), LockImage/Klapa
//     BackwardButton, ForwardButton
//     NextPatient                the panel a finished treatment brings up
//     Loading/Curtain            the loading curtain
//   CharacterSelectEventSystem
//
// The patients are the treatment's own (the asset's "characters"), drawn as their faces on cards.
#include "platform/GameObject.h"

namespace DentistGame {

class DentistSceneData;

inline constexpr const char* kCharacterSelectScene = "CharacterSelect";

void BuildCharacterSelectScene();
// The same from given data (tests).
void BuildCharacterSelectScene(const DentistSceneData& data);

}  // namespace DentistGame
