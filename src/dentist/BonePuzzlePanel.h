#pragma once
// Builds the X-ray tool's puzzle panel from its description in the scene asset (hidden under
// `popups` until the tool opens it): the film with the broken tooth, the places in the jaw, the
// loose pieces, the title and the close button. It also dresses the X-ray tool (the group's tool
// that opens the panel) as the viewer frame: its window shows the X-ray picture of the teeth,
// which stays still over the mouth while the frame moves, so moving the frame reveals the bones.
#include <map>
#include <string>

#include "dentist/DentistSceneData.h"
#include "platform/GameObject.h"

namespace engine {
class Transform;
}

namespace DentistGame {

class HoldItemOverItem;

// Null when the asset describes no puzzle.
engine::GameObject* BuildBonePuzzle(const DentistSceneData& d, engine::Transform* popups,
                                    const std::map<std::string, HoldItemOverItem*>& tools);

}  // namespace DentistGame
