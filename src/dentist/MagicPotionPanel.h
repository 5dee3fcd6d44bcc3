#pragma once
// Builds the magic-potion panel from its description in the scene asset, hidden under `parent`:
// the missions, the blender with its liquid, the eight bottles, the automatic-maker button and the
// close button. The tool it charges (`tool`) becomes inert until then: it shows its empty picture,
// and a tap on it opens the panel.
#include "dentist/DentistSceneData.h"
#include "platform/GameObject.h"

namespace engine {
class Transform;
}

namespace DentistGame {

class HoldItemOverItem;

engine::GameObject* BuildMagicPotionPanel(const MagicPotionDef& def, const std::string& doneSprite, engine::Transform* parent,
                                          HoldItemOverItem* tool);

}  // namespace DentistGame
