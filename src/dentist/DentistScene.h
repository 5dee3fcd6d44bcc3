#pragma once
// Builds "Scene_Dentist" from the scene asset (DentistSceneData): one screen canvas at the
// 1280 x 720 reference size, scaled to the window like the HUD, over the paused hospital.
//
//   Canvas                      the treatment screen: OrchidMenuManager, the 2D trigger world
//     Background
//     LevelLayer
//       TopLimit                tools are never dragged above it
//       CharacterHolder         the patient is built in here when the treatment starts:
//         Patient<i>/Body       its animator; Face, Hair, MouthClosed, MouthOpen (Gums, teeth)
//       Injuries                the spots the tools work on (hidden until the mouth opens)
//       ItemsHolder             the item bar, ItemsCoverImage over it until the mouth opens
//       ItemsPositions          every tool of every complaint; all but the treatment's go
//       ClockHolder, SuccessParticles
//     OpenMouthButton, StartGameHandClickHolder, QuitButton
//     PopUps/QuitDialog
//   DentistEventSystem          switched on only when nothing else handles the pointer
//   LevelManager
#include "platform/GameObject.h"

namespace DentistGame {

class DentistSceneData;

void BuildDentistScene();
// The same from given data (tests).
void BuildDentistScene(const DentistSceneData& data);
// Patient `index` of the data under `parent`.
engine::GameObject* BuildPatient(const DentistSceneData& data, int index, engine::Transform* parent);

}  // namespace DentistGame
