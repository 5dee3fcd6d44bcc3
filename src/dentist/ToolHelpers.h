#pragma once
// Small steps every dentist tool takes: play an animation its animator has, show or hide a part,
// find a named part, and freeze or release the tools around one that is working (a tool whose drag
// behaviour is disabled cannot be grabbed; released, it may be sent on its way home; a tool still
// locked behind a video is never released: only its video opens it).
#include <cstddef>
#include <string_view>

#include "dentist/ItemDragScript.h"
#include "dentist/VideoItem.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Transform.h"

namespace DentistGame::tool {

// Where `target` stands in a tool's drawn targets, or -1.
template <class Refs>
int IndexOf(const Refs& targets, const engine::GameObject* target) {
    if (!target) return -1;
    for (std::size_t i = 0; i < targets.size(); ++i)
        if (targets[i].get() == target) return static_cast<int>(i);
    return -1;
}

inline void PlayIf(engine::Animator* a, std::string_view state) {
    if (a && a->HasState(state)) a->Play(state);
}

inline void SetActive(const engine::ObjectRef<engine::GameObject>& ref, bool v) {
    if (engine::GameObject* go = ref.get()) go->SetActive(v);
}

// A tool's (or a panel's) check mark pops in.
inline void PlayDoneMark(engine::GameObject* mark) {
    if (!mark) return;
    mark->SetActive(true);
    PlayIf(mark->GetComponent<engine::Animator>(), "ItemDoneAnimation");
}

inline engine::GameObject* Child(engine::GameObject* go, std::string_view name) {
    if (!go) return nullptr;
    engine::Transform* t = go->transform()->Find(name);
    return t ? t->gameObject() : nullptr;
}

inline void SetMovement(engine::GameObject* go, bool on, bool returning) {
    if (!go || (on && go->GetComponent<VideoItem>())) return;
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

// Freezes (or releases) the tools around one that works: every tool in its holder (itself among
// them), the treatment's outer tools and its side tools, so that no other tool is grabbed while
// it works. Released, the held tools may be sent home; the side tools fly home on their own.
void SetMovementAround(engine::Transform* holder, bool on);

// Draws `tool` above `spots`: the branch holding the tool, where it shares a parent with the
// spots' holder, moves after it. A grab moves the spots' holder after its siblings so that the
// spots show over the mouth; the tool in the hand (or settled on its spot) must stay above them.
inline void DrawAbove(engine::Transform* tool, engine::Transform* spots) {
    if (!tool || !spots) return;
    for (engine::Transform* up = tool; up && up->parent(); up = up->parent())
        if (up->parent() == spots->parent()) {
            if (up != spots) up->SetAsLastSibling();
            return;
        }
}

// On a grab: the spots' holder (the parent of the first spot) draws after its siblings, and the
// tool above it.
template <class Refs>
void RaiseSpotsUnder(const Refs& targets, engine::Transform* tool) {
    if (targets.empty()) return;
    engine::GameObject* first = targets.front().get();
    engine::Transform* holder = first ? first->transform()->parent() : nullptr;
    if (!holder) return;
    holder->SetAsLastSibling();
    DrawAbove(tool, holder);
}

// Draws `n` of the tool's candidate spots at random (the gameplay stream), each with its marker when
// it has one; `withSpot(i)` takes whatever else goes with the spot drawn at candidate index i.
template <class Tool, class WithSpot>
void DrawSpots(Tool& t, int n, WithSpot&& withSpot) {
    for (int k = 0; k < n && !t.allTargetItems.empty(); ++k) {
        const int i = engine::Random::Range(0, static_cast<int>(t.allTargetItems.size()));
        const std::size_t u = static_cast<std::size_t>(i);
        t.targetItems.push_back(t.allTargetItems[u]);
        t.allTargetItems.erase(t.allTargetItems.begin() + i);
        t.targetIndices.push_back(i);
        if (u < t.allIndicatorImagesObjectHolders.size()) {
            t.indicatorImagesObjects.push_back(t.allIndicatorImagesObjectHolders[u]);
            t.allIndicatorImagesObjectHolders.erase(t.allIndicatorImagesObjectHolders.begin() + i);
        }
        withSpot(i);
        t.itemsDone.push_back(false);
    }
}

}  // namespace DentistGame::tool
