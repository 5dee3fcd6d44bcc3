/*
 * Switches dragging for a holder's children and the level's outer and side tools together; without
 * a LevelManager only the holder's children change.
 */
#include "dentist/ToolHelpers.h"

#include "dentist/LevelManager.h"

namespace DentistGame::tool {

void SetMovementAround(engine::Transform* holder, bool on) {
    SetChildrenMovement(holder, on, true);
    if (LevelManager* lm = LevelManager::levelManager()) {
        for (auto& o : lm->outerItems) SetMovement(o.get(), on, true);
        if (engine::GameObject* side = lm->sidetoolsHolder.get()) SetChildrenMovement(side->transform(), on, false);
    }
}

}  // namespace DentistGame::tool
