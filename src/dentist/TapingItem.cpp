/*
 * Runs a tapped tool as a small state machine spread over input handlers and coroutines.
 * SetItemAwake must draw the spots first, since an empty itemsDone counts as finished and blocks
 * grabbing. OnTriggerEnter stores the touched spot in activeTargetObject and starts FlyTo, which
 * freezes the tools and sets readyForTapping on arrival; from then on a press starts Tap instead
 * of a grab. Tap uses canTap to keep taps from overlapping, marks the spot in itemsDone after the
 * last one and releases the tools.
 */
#include "dentist/TapingItem.h"

#include <algorithm>

#include "dentist/ItemDragScript.h"
#include "dentist/LevelManager.h"
#include "dentist/OrchidSoundManager.h"
#include "dentist/ToolHelpers.h"
#include "dentist/UIParticle.h"
#include "platform/Animator.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace DentistGame {

namespace {

using tool::Child;
using tool::PlayIf;
using tool::SetActive;

// Turns canvas units into world distance for the flight; without a canvas the factor is 1.
float CanvasScale(engine::GameObject* go) {
    if (auto* c = go->GetComponentInParent<engine::Canvas>())
        if (engine::Canvas* root = c->rootCanvas()) return root->scaleFactor();
    return 1.0f;
}

// Once all items are done the patient's animation is left as it is, so a late release cannot
// change it.
void SetMood(bool sad) {
    if (LevelManager::allItemsDone()) return;
    if (LevelManager* lm = LevelManager::levelManager()) PlayIf(lm->characterAnimator.get(), sad ? "CharacterSad" : "CharacterIdle");
}

}  // namespace

ItemDragScript* TapingItem::drag() const { return gameObject()->GetComponent<ItemDragScript>(); }

int TapingItem::IndexOfTarget(const engine::GameObject* target) const {
    return tool::IndexOf(targetItems, target);
}

// Works only on the candidate lists, which DrawSpots shrinks: a drawn spot and its marker move out
// of them into the tool's own lists.
void TapingItem::SetItemAwake() {
    targetIndices.clear();
    // Equal bounds give the count directly, without a random draw.
    const int n = targetItemsCountMin == targetItemsCountMax ? targetItemsCountMin
                                                              : engine::Random::Range(targetItemsCountMin, targetItemsCountMax);
    // Markers are hidden before the draw, because the drawn ones leave this list and the loop
    // would then miss them.
    for (auto& h : allIndicatorImagesObjectHolders) SetActive(h, false);
    tapsOnItem = 0;
    canTap = true;
    itemsDone.clear();
    tool::DrawSpots(*this, n, [](int) {});
    // Only the spots that were not drawn are still here, so the chosen ones survive.
    for (auto& t : allTargetItems)
        if (engine::GameObject* go = t.get()) engine::GameObject::Destroy(go);
    allTargetItems.clear();
    if (swapItemGraphics) {
        SetActive(inactiveItemGraphicsHoler, true);
        SetActive(activeItemGraphicsHolder, false);
    }
}

// True for an empty list too, so a tool with no spots drawn counts as finished.
bool TapingItem::CheckIfAllItemsAreFinished() const {
    return std::all_of(itemsDone.begin(), itemsDone.end(), [](bool b) { return b; });
}

// Markers and itemsDone are matched by index; a finished spot's marker, or one with no entry in
// itemsDone, stays hidden even when showing.
void TapingItem::ShowIndicators(bool show) {
    for (std::size_t i = 0; i < indicatorImagesObjects.size(); ++i)
        SetActive(indicatorImagesObjects[i], show && i < itemsDone.size() && !itemsDone[i]);
}

void TapingItem::PlayCheckIcon(std::string_view state) {
    engine::GameObject* holder = tutorialCheckImageObjectHolder.get();
    if (holder && holder->transform()->childCount() > 0)
        PlayIf(holder->transform()->GetChild(0)->gameObject()->GetComponent<engine::Animator>(), state);
}

// A press means a tap once the tool has settled, and a grab before that. Taps are dropped while
// canTap is false, and grabs while the drag behaviour is disabled or no spot is left.
void TapingItem::OnPointerDown(engine::PointerEventData&) {
    if (readyForTapping) {
        if (canTap && itemAnimatedWhenOverItem) StartCoroutine(Tap());
        return;
    }
    ItemDragScript* d = drag();
    if (!d || !d->enabled() || CheckIfAllItemsAreFinished()) return;
    ShowIndicators(true);
    SetActive(buttonsHolder, false);
    if (engine::Image* img = tutorialImageHolder.get()) img->set_sprite(thisItemTutorialImage);
    SetActive(tutorialObjectHolder, true);
    PlayCheckIcon(CheckIfAllItemsAreFinished() ? "CheckIconVisible" : "CheckIconInvis");
    if (thisItemMakesCharacterSad) SetMood(true);
    // The spots show over the mouth, and the tool in the hand over them.
    tool::RaiseSpotsUnder(targetItems, transform());
    if (swapItemGraphics) {
        SetActive(activeItemGraphicsHolder, true);
        SetActive(inactiveItemGraphicsHoler, false);
    }
}

// Once the flight has frozen the tool its drag behaviour is disabled, so letting go then returns
// early and the hint board stays up for the tapping.
void TapingItem::OnPointerUp(engine::PointerEventData&) {
    ItemDragScript* d = drag();
    if (readyForTapping || !d || !d->enabled()) return;
    ShowIndicators(false);
    SetActive(tutorialObjectHolder, false);
    SetActive(buttonsHolder, true);
    if (thisItemMakesCharacterSad) SetMood(false);
}

// Only a held tool that has not settled reacts, and only to one of its drawn, unfinished spots.
void TapingItem::OnTriggerEnter(engine::GameObject* other) {
    ItemDragScript* d = drag();
    if (!d || !d->isHoldingItem || readyForTapping) return;
    const int index = IndexOfTarget(other);
    if (index < 0) return;
    activeTargetObject = other;
    if (itemsDone[static_cast<std::size_t>(index)]) return;
    ShowIndicators(false);
    SetActive(tappingAnimationHolder, true);
    GoToPositionAndAnimate(other->transform(), 0.0f);
}

void TapingItem::GoToPositionAndAnimate(engine::Transform* targetPosition, float) {
    StartCoroutine(FlyTo(targetPosition ? targetPosition->gameObject() : nullptr));
}

// The spot is held as a reference and looked up again after each wait, since it can be destroyed
// during the flight.
engine::Routine TapingItem::FlyTo(engine::ObjectRef<engine::GameObject> target) {
    SetActive(buttonsHolder, false);
    SetActive(tutorialObjectHolder, true);
    DisableMovementAfter(0.0f);
    // Tap sets both flags the other way once the last tap is done.
    if (ItemDragScript* d = drag()) {
        d->returnToStartPosition = false;
        d->isHoldingItem = true;
    }
    const float k = CanvasScale(gameObject());
    while (engine::GameObject* t = target.get()) {
        const glm::vec3 here = transform()->position(), there = t->transform()->position();
        const glm::vec2 gap(there.x - here.x, there.y - here.y);
        const float dist = glm::length(gap);
        // Leaving the loop here also keeps the division by dist below away from zero. At scale 1 a
        // gap of 45 shrinks to 25, then 5, and the tool has arrived; at scale 2 it moves 40 a step
        // and arrives within 20.
        if (dist <= kArriveDistance * k) break;
        const float step = std::min(dist, kFlyStep * k);
        transform()->set_position(here + glm::vec3(gap / dist * step, 0.0f));
        co_await engine::WaitForSeconds{0.02f};
    }
    engine::GameObject* spot = target.get();
    if (!spot) co_return;  // the spot went while the tool flew (the treatment ended)
    engine::Transform* t = spot->transform();
    if (ObjectAnimateWhenTargetReached)
        if (engine::GameObject* holder = Child(t->gameObject(), "AnimationHolder"))
            PlayIf(holder->GetComponent<engine::Animator>(), t->gameObject()->name() + "Active");
    // Set only on arrival, so no press during the flight is taken for a tap.
    readyForTapping = true;
    // Closes the remaining gap and takes the spot's depth, which the flight left unchanged.
    transform()->set_position(t->position());
    // Settled on its spot, the tool is still drawn over it.
    tool::DrawAbove(transform(), t->parent());
    if (setItemScaleWhenTargetReached) transform()->set_localScale(itemReachedScale);
    if (transform()->childCount() > 1) transform()->GetChild(1)->gameObject()->SetActive(true);
    if (LevelManager* lm = LevelManager::levelManager()) lm->DeactivateInnerItemsMovement();
}

engine::Routine TapingItem::Tap() {
    // Cleared before the wait, so a second press cannot start another Tap alongside this one.
    canTap = false;
    if (!itemSound.empty()) OrchidSoundManager::PlaySound(itemSound);
    // tapsOnItem does not include this tap yet: with tapsNeeded 3, counts 0 and 1 play
    // animationName and count 2 plays the final animation.
    PlayIf(anim.get(), tapsOnItem < tapsNeeded - 1 ? animationName : gameObject()->name() + "TapingFinal");
    SetActive(tappingAnimationHolder, false);
    co_await engine::WaitForSeconds{kTapTime};
    ++tapsOnItem;
    if (tapsOnItem != tapsNeeded) {
        canTap = true;
        SetActive(tappingAnimationHolder, true);
        co_return;
    }
    engine::GameObject* target = activeTargetObject.get();
    if (const int i = IndexOfTarget(target); i >= 0) itemsDone[static_cast<std::size_t>(i)] = true;
    PlayIf(anim.get(), gameObject()->name() + "Idle");
    if (ItemDragScript* d = drag()) {
        d->isHoldingItem = false;
        d->returnToStartPosition = true;
        d->returningToStartPosition = true;
    }
    ShowIndicators(false);
    LevelManager* lm = LevelManager::levelManager();
    if (CheckIfAllItemsAreFinished()) {
        PlayCheckIcon("CheckIconVisible");
        // Counted before CheckIfPhaseIsFinished is asked, so this tool's own quest is part of the
        // answer.
        LevelManager::AddPhaseQuestsCompleted();
        PlayCheckIcon("CheckIconFinished");
        tool::PlayDoneMark(finishedUsingItemMarkHolder.get());
        engine::Log::Debug("敲击完成，打勾");
        if (lm && lm->CheckIfPhaseIsFinished()) {
            OrchidSoundManager::PlaySound("BigParticle");
            UIParticle::PlayOn(lm->successParticleHolder.get());
            // The last phase has no next one to offer: with two phases, phase 1 ends here and
            // phase 0 shows the button.
            if (lm->currentPhase >= lm->numberOfPhases - 1) lm->CameraButtonPhaseClicked();
            else SetActive(lm->nextPhaseButton, true);
        }
        SetActive(tutorialObjectHolder, false);
        SetActive(buttonsHolder, true);
        if (thisItemMakesCharacterSad) SetMood(false);
        readyForTapping = false;
        // Not the complaint itself, but one of its parts: the treatment waited for this tool.
        if (lm) lm->SetDetailValue(groupItem, gameObject()->name(), true);
    }
    if (hideTargetGraphics) {
        co_await engine::WaitForSeconds{1.0f};
        // The spot is looked up again after the wait; Child accepts null if it has gone.
        if (engine::GameObject* holder = Child(activeTargetObject.get(), "AnimationHolder")) holder->SetActive(false);
    }
    if (playFinishedItemUsingParticle) {
        OrchidSoundManager::PlaySound("SmallParticle");
        UIParticle::PlayOn(Child(activeTargetObject.get(), "ParticleHolder"));
    }
    // Released last, so with hideTargetGraphics the tools stay frozen through the extra second.
    EnableMovementForAllItems();
    if (LevelManager* m = LevelManager::levelManager()) m->ActivateInnerItemsMovement();
}

void TapingItem::DisableMovementAfter(float seconds) { StartCoroutine(DisableMovementRoutine(seconds)); }

// While it works no tool around it is grabbed, the side tools' bar included, as for the held tools.
engine::Routine TapingItem::DisableMovementRoutine(float seconds) {
    // With zero seconds there is no wait at all, and the freeze follows directly.
    if (seconds > 0.0f) co_await engine::WaitForSeconds{seconds};
    tool::SetMovementAround(transform()->parent(), false);
}

void TapingItem::EnableMovementForAllItems() { tool::SetMovementAround(transform()->parent(), true); }

}  // namespace DentistGame
