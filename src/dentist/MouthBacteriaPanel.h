#pragma once
// Builds the mouth-mirror panel from its description in the scene asset: hidden under `parent`
// until the mirror tool opens it, with the dark mouth, the light, the bacteria, the throat, the
// remaining count, the check mark, the held sub-tools with their spots, and the close button that
// shows when the panel is done.
#include "dentist/DentistSceneData.h"
#include "platform/GameObject.h"

namespace engine {
class Transform;
}

namespace DentistGame {

class HoldItemOverItem;

engine::GameObject* BuildMouthBacteriaPanel(const DentistSceneData& d, engine::Transform* parent, HoldItemOverItem* mirror);

}  // namespace DentistGame
