/*
 * Turns contacts between colliders into treatment steps. A side tool touching its target starts
 * one coroutine that freezes the other tools, moves this one, plays the working states and then
 * gives everything back; doingWork spans that run and turns away presses and contacts meanwhile.
 * The dressing item asks its prerequisite tools whether they are finished when it touches its
 * place, and dresses once. The X-ray frame shifts its picture against its own movement late in
 * each frame. Several animator states are looked up as object name plus "Active" or "Idle", so
 * renaming an object without its states breaks the match.
 */
#include "dentist/SideTools.h"

#include "dentist/HoldItemOverItem.h"
#include "dentist/ItemDragScript.h"
#include "dentist/LevelManager.h"
#include "dentist/OrchidSoundManager.h"
#include "dentist/TapingItem.h"
#include "dentist/ToolHelpers.h"
#include "platform/Animator.h"
#include "platform/Counters.h"
#include "platform/Transform.h"
#include "platform/ui/CanvasPhysics.h"

namespace DentistGame {

namespace {

using tool::PlayIf;
using tool::SetActive;

// A place keeps its animated picture as first child, so the animator is sought there and not on
// the place itself. Gives null for no object or no child.
engine::Animator* FirstChildAnimator(engine::GameObject* go) {
    if (!go || go->transform()->childCount() == 0) return nullptr;
    return go->transform()->GetChild(0)->gameObject()->GetComponent<engine::Animator>();
}

}  // namespace

// ---- SideTool ----

ItemDragScript* SideTool::drag() const { return gameObject()->GetComponent<ItemDragScript>(); }

void SideTool::Start() {
    doingWork = false;
    SetActive(indicator, false);
    if (ItemDragScript* d = drag()) d->ItemDragAwake();
}

void SideTool::OnPointerDown(engine::PointerEventData&) {
    // A frozen or locked tool is not taken: it shows no place to take it to.
    ItemDragScript* d = drag();
    // A tool without a drag script counts as free to take; with one, the script must be enabled.
    if (!doingWork && (!d || d->enabled())) SetActive(indicator, true);
}

void SideTool::OnPointerUp(engine::PointerEventData&) { SetActive(indicator, false); }

void SideTool::OnTriggerEnter(engine::GameObject* other) {
    // The doingWork test keeps a second contact, such as one during the flight, from starting
    // another run over the first.
    if (doingWork || !other || other != target.get()) return;
    GoToPositionAndAnimate(other->transform(), 0.0f);
}

// Neither argument is read: Work takes its goal from target and its duration from
// activeAnimationLength.
void SideTool::GoToPositionAndAnimate(engine::Transform*, float) { StartCoroutine(Work()); }

engine::Routine SideTool::Work() {
    // Raised before the first wait and lowered after the last, so no press or contact gets in
    // between.
    doingWork = true;
    engine::Counters::Add("dentist_side_tools_used");
    SetActive(indicator, false);
    SetActive(buttonsHolder, false);
    StartCoroutine(DisableMovementRoutine(0.0f));
    co_await engine::WaitForEndOfFrame{};
    SetActive(itemsHolder, false);
    // While this coroutine moves the tool, the drag must not send it home; holding also marks it
    // as not flying home. Both flags are turned round once the work is over.
    if (ItemDragScript* d = drag()) {
        d->returnToStartPosition = false;
        d->isHoldingItem = true;
    }
    engine::GameObject* aim = target.get();
    if (aim && gameObject()->name() == "WaterRemovalTool")
        if (auto* box = aim->GetComponent<engine::RectCollider2D>()) box->set_enabled(false);
    if (aim) {
        // The target's place as the tool's holder sees it: the two may sit in different holders.
        glm::vec3 goal = aim->transform()->position();
        // The steps below write localPosition, so the goal has to be in the parent's space;
        // without a parent, world and local are the same.
        if (engine::Transform* p = transform()->parent()) goal = p->InverseTransformPoint(goal);
        goal.z = 0.0f;
        // A gap of 2000 units closes by 1600, then by 400, and the next pass leaves the loop. The
        // arrival test comes before the division, so dist is never zero there.
        for (;;) {
            const glm::vec3 here = transform()->localPosition();
            const glm::vec2 gap(goal.x - here.x, goal.y - here.y);
            const float dist = glm::length(gap);
            if (dist <= kArriveDistance) break;
            const float step = std::min(dist, kFlyStep);
            transform()->set_localPosition(here + glm::vec3(gap / dist * step, 0.0f));
            co_await engine::WaitForSeconds{0.02f};
        }
        transform()->set_localPosition(goal);
    }
    if (LevelManager* lm = LevelManager::levelManager()) lm->DeactivateInnerItemsMovement();
    // For a tool named WaterRemovalTool this asks for "WaterRemovalToolActive"; the target's state
    // is built from the target's own name in the same way.
    PlayIf(anim.get(), gameObject()->name() + "Active");
    if (playTargetAnimation && target) PlayIf(FirstChildAnimator(target.get()), target->name() + "Active");
    if (!soundName.empty()) OrchidSoundManager::PlaySound(soundName);
    co_await engine::WaitForSeconds{activeAnimationLength};
    PlayIf(anim.get(), gameObject()->name() + "Idle");
    // Only now may the tool go home: the hold ends and the return is switched on and started.
    if (ItemDragScript* d = drag()) {
        d->isHoldingItem = false;
        d->returnToStartPosition = true;
        d->returningToStartPosition = true;
    }
    SetActive(buttonsHolder, true);
    SetActive(itemsHolder, true);
    co_await engine::WaitForEndOfFrame{};
    // Cleared before the thaw, so a tool that can be moved again can also work again.
    doingWork = false;
    SetMovement(true);
}

engine::Routine SideTool::DisableMovementRoutine(float seconds) {
    // With zero seconds there is no wait at all, and the freeze comes as soon as the routine runs.
    if (seconds > 0.0f) co_await engine::WaitForSeconds{seconds};
    SetMovement(false);
}

void SideTool::SetMovement(bool on) {
    // A video tool's lock is its own: the work's end leaves it as its unlock left it.
    auto each = [on](engine::GameObject* go, bool returning) { tool::SetMovement(go, on, returning); };
    auto children = [&](engine::GameObject* holder, bool returning) {
        if (holder)
            for (int i = 0; i < holder->transform()->childCount(); ++i) each(holder->transform()->GetChild(i)->gameObject(), returning);
    };
    children(itemsHolder.get(), true);
    // If the level's inner holder is the same object as itemsHolder, its children were handled
    // above and are not visited twice.
    LevelManager* lm = LevelManager::levelManager();
    // The bar's tools may sit in a holder of their own inside it.
    if (lm && lm->innerItemsHolder.get() != itemsHolder.get()) children(lm->innerItemsHolder.get(), true);
    // The side tools (this one among them) freeze and thaw; they fly home on their own.
    if (engine::Transform* parent = transform()->parent()) children(parent->gameObject(), false);
    if (lm)
        for (auto& o : lm->outerItems) each(o.get(), true);
}

// ---- DressingItem ----

namespace {

// Finished: a tool held over targets or a taping tool with every spot done.
bool ToolFinished(engine::GameObject* go) {
    // An empty slot, or an object with neither component, counts as finished, so it cannot hold up
    // the dressing.
    if (!go) return true;
    if (auto* h = go->GetComponent<HoldItemOverItem>()) return h->CheckIfAllItemsAreFinished();
    if (auto* t = go->GetComponent<TapingItem>()) return t->CheckIfAllItemsAreFinished();
    return true;
}

}  // namespace

void DressingItem::Start() {
    if (LevelManager* lm = LevelManager::levelManager())
        if (engine::GameObject* holder = lm->characterHolder.get(); holder && holder->transform()->childCount() > 0) {
            // The animator sits two levels down: the holder's first child is the character, and
            // that one's first child carries it. If either is absent, the field keeps what it had.
            engine::Transform* character = holder->transform()->GetChild(0);
            if (character->childCount() > 0) characterAnimator = character->GetChild(0)->gameObject()->GetComponent<engine::Animator>();
        }
    alreadyDressed = false;
}

bool DressingItem::CheckIfLastTwoItemsAreFinished() const {
    for (const auto& item : lastTwoItems)
        if (!ToolFinished(item.get())) return false;
    return true;
}

void DressingItem::OnTriggerEnter(engine::GameObject* other) {
    if (!other || other->name() != kPlace) return;
    // Flying home over the place is no drop on it.
    if (ItemDragScript* d = gameObject()->GetComponent<ItemDragScript>(); d && d->returningToStartPosition && !d->isHoldingItem)
        return;
    // Both conditions are tested at the moment of contact; nothing is remembered from an earlier,
    // refused drop.
    if (!alreadyDressed && CheckIfLastTwoItemsAreFinished()) {
        // The patient may have come after this tool woke.
        if (!characterAnimator)
            if (LevelManager* lm = LevelManager::levelManager()) characterAnimator = lm->characterAnimator;
        PlayIf(characterAnimator.get(), "CharacterClothes");
        alreadyDressed = true;
        engine::Counters::Add("dentist_patients_dressed");
        LevelManager::set_allItemsDone(true);
        if (onDressed) onDressed();
        return;
    }
    // Reached when the dressing was refused, and also on contacts after it; finished tools are
    // passed over, so just those still to be done blink.
    for (const auto& item : lastTwoItems)
        if (engine::GameObject* go = item.get(); go && !ToolFinished(go)) {
            engine::Animator* a = nullptr;
            if (auto* h = go->GetComponent<HoldItemOverItem>()) a = h->anim.get();
            else if (auto* t = go->GetComponent<TapingItem>()) a = t->anim.get();
            PlayIf(a, "ItemBlinking");
        }
}

void DressingItem::OnTriggerExit(engine::GameObject* other) {
    if (!other || other->name() != kPlace) return;
    // Leaving the place ends the hint: tools held over targets go back to their Idle state.
    for (const auto& item : lastTwoItems)
        if (engine::GameObject* go = item.get())
            if (auto* h = go->GetComponent<HoldItemOverItem>()) PlayIf(h->anim.get(), go->name() + "Idle");
}

// ---- Rendgen ----

void Rendgen::Start() {
    holdingRendgen = false;
    brokenBoneFound = false;
    rendgenStartPosition = transform()->localPosition();
    // The picture starts at the negated frame position: a frame at (200, 50) puts it at (-200,
    // -50), so the two cancel out.
    bonesStartPosition = -transform()->localPosition();
    if (engine::GameObject* bones = bonesImage.get())
        bonesStartPositionOffset = bones->transform()->localPosition() + transform()->localPosition();
    SetStartPosition();
}

// Start uses this too, after recording the positions, since it puts back the recorded values.
void Rendgen::SetStartPosition() {
    brokenBoneFound = false;
    holdingRendgen = false;
    transform()->set_localPosition(rendgenStartPosition);
    if (engine::GameObject* bones = bonesImage.get()) bones->transform()->set_localPosition(bonesStartPosition);
    if (auto* box = gameObject()->GetComponent<engine::RectCollider2D>()) box->set_enabled(true);
}

void Rendgen::LateUpdate() {
    engine::GameObject* bones = bonesImage.get();
    if (!bones) return;
    glm::vec3 parentAt(0.0f);
    if (engine::Transform* p = transform()->parent()) parentAt = p->localPosition();
    // Frame and parent offsets are both cancelled: frame (120, -40) in a parent at (0, 100) gives
    // (-120, -60). Done in LateUpdate so that moves made in this frame's Update are already
    // counted.
    bones->transform()->set_localPosition(-(transform()->localPosition() + parentAt));
}

}  // namespace DentistGame
