#pragma once
// Small steps every dentist tool takes: play an animation its animator has, show or hide a part,
// find a named part, and freeze or release the tools around one that is working (a tool whose drag
// behaviour is disabled cannot be grabbed; released, it may be sent on its way home).
#include <string_view>

#include "dentist/ItemDragScript.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace DentistGame::tool {

inline void PlayIf(engine::Animator* a, std::string_view state) {
    if (a && a->HasState(state)) a->Play(state);
}

inline void SetActive(const engine::ObjectRef<engine::GameObject>& ref, bool v) {
    if (engine::GameObject* go = ref.get()) go->SetActive(v);
}

inline engine::GameObject* Child(engine::GameObject* go, std::string_view name) {
    if (!go) return nullptr;
    engine::Transform* t = go->transform()->Find(name);
    return t ? t->gameObject() : nullptr;
}

inline void SetMovement(engine::GameObject* go, bool on, bool returning) {
    if (!go) return;
    if (auto* d = go->GetComponent<ItemDragScript>()) {
        d->set_enabled(on);
        if (on && returning) d->returningToStartPosition = true;
    }
}

// Every child of `parent` (a tool's siblings, the tool itself among them).
inline void SetChildrenMovement(engine::Transform* parent, bool on, bool returning) {
    if (!parent) return;
    for (int i = 0; i < parent->childCount(); ++i) SetMovement(parent->GetChild(i)->gameObject(), on, returning);
}

}  // namespace DentistGame::tool
