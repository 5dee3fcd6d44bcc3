#pragma once
// Freezing and releasing the dentist tools around one that is working: a tool's drag behaviour
// disabled cannot be grabbed; released, it may be sent on its way home.
#include "dentist/ItemDragScript.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace DentistGame {

inline void SetToolMovement(engine::GameObject* go, bool on, bool returning) {
    if (!go) return;
    if (auto* d = go->GetComponent<ItemDragScript>()) {
        d->set_enabled(on);
        if (on && returning) d->returningToStartPosition = true;
    }
}

// Every child of `parent` (the tool's siblings, the tool itself among them).
inline void SetChildrenMovement(engine::Transform* parent, bool on, bool returning) {
    if (!parent) return;
    for (int i = 0; i < parent->childCount(); ++i) SetToolMovement(parent->GetChild(i)->gameObject(), on, returning);
}

}  // namespace DentistGame
