/*
 * Runs one tool from the draw of its spots to its report to the treatment. SetItemAwake fills
 * parallel lists, so one index means the same spot in targets, progress, flags, pictures and
 * popups. Pointer events start and end the hold; trigger events find the touched spot and either
 * act on contact (ContactSteps), add up working time (OnTriggerStay) or start WaitRoutine. These
 * paths set the spot's flag in itemsDone before they call FinishTarget, and the tool is reported
 * once the flags are all set.
 */
#include "dentist/HoldItemOverItem.h"

#include <algorithm>
#include <cmath>

#include "dentist/ItemDragScript.h"
#include "dentist/LevelManager.h"
#include "dentist/OrchidMenuManager.h"
#include "dentist/OrchidSoundManager.h"
#include "dentist/PatientMarks.h"
#include "dentist/SideTools.h"
#include "dentist/ToolHelpers.h"
#include "dentist/UIParticle.h"
#include "platform/Animator.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace DentistGame {

namespace {

using tool::Child;
using tool::PlayIf;
using tool::SetActive;

// Looks at the whole hierarchy, so a popup under an inactive parent counts as not shown.
bool Shown(const engine::ObjectRef<engine::GameObject>& ref) {
    engine::GameObject* go = ref.get();
    return go && go->activeInHierarchy();
}

LevelManager* Treatment() { return LevelManager::levelManager(); }

}  // namespace

ItemDragScript* HoldItemOverItem::drag() const { return gameObject()->GetComponent<ItemDragScript>(); }

bool HoldItemOverItem::dragEnabled() const {
    ItemDragScript* d = drag();
    return d && d->enabled();
}

bool HoldItemOverItem::holding() const {
    ItemDragScript* d = drag();
    return d && d->enabled() && d->isHoldingItem;
}

// Sets the drag script's flags directly and sends the tool home. Unlike StopHoldingItem it leaves
// the buttons, indicators, sound and particles alone, so ContactSteps can manage those itself.
void HoldItemOverItem::Drop() {
    if (ItemDragScript* d = drag()) {
        d->isHoldingItem = false;
        d->returningToStartPosition = true;
    }
}

int HoldItemOverItem::IndexOfTarget(const engine::GameObject* target) const {
    return tool::IndexOf(targetItems, target);
}

void HoldItemOverItem::SetItemAwake() {
    // A tool with a prerequisite draws nothing: the tool before it hands it the spots in
    // SetUpChain. A draw of its own would break the shared index between the two.
    if (itemNeedsToBeDoneBeforeThisOne) return;
    targetIndices.clear();
    const int n = targetItemsCountMin == targetItemsCountMax ? targetItemsCountMin
                                                              : engine::Random::Range(targetItemsCountMin, targetItemsCountMax);
    for (auto& h : allIndicatorImagesObjectHolders) SetActive(h, false);
    progressTimeByItem.clear();
    itemsDone.clear();
    // The popups are set aside once, while they still match the candidates one to one, and
    // popupItems is then refilled in draw order. If the counts differ, popupItems stays as it was
    // set up.
    if (opensAppropriatePanel && m_CandidatePopups.empty() && popupItems.size() == allTargetItems.size()) {
        m_CandidatePopups = popupItems;
        popupItems.clear();
    }
    if (itemDependsOnThisItem)
        if (HoldItemOverItem* chained = itemThatDependsOnThisItem.get()) {
            // The chained tool's progress and flags are emptied here because SetUpChain appends
            // one entry per spot; leftovers would shift its indices against this tool's.
            for (auto& h : chained->allIndicatorImagesObjectHolders) SetActive(h, false);
            chained->progressTimeByItem.clear();
            chained->itemsDone.clear();
        }
    // The index given to the callback refers to the candidate lists as they stand at that draw,
    // since each list loses the entry taken. With candidates A, B, C, D, drawing 1 twice takes B
    // and then C.
    tool::DrawSpots(*this, n, [this](int i) {
        const std::size_t u = static_cast<std::size_t>(i);
        if ((fadeout || scale) && u < allFadeoutImages.size()) {
            fadeoutImages.push_back(allFadeoutImages[u]);
            allFadeoutImages.erase(allFadeoutImages.begin() + i);
        }
        // A popup per spot goes with its spot, so the spot opens its own popup whatever the draw.
        if (opensAppropriatePanel && u < m_CandidatePopups.size()) {
            popupItems.push_back(m_CandidatePopups[u]);
            m_CandidatePopups.erase(m_CandidatePopups.begin() + i);
        }
        progressTimeByItem.push_back(progressTime);
    });
    // Candidates left after the draw are destroyed, not hidden, so a treatment's draw cannot be
    // repeated from the same lists.
    for (auto& t : allTargetItems)
        if (engine::GameObject* go = t.get()) engine::GameObject::Destroy(go);
    for (auto& img : allFadeoutImages)
        if (engine::Image* i = img.get()) engine::GameObject::Destroy(i->gameObject());
    allTargetItems.clear();
    allFadeoutImages.clear();
    m_Prepared = true;
    // The chained tool takes the same spots now that they are drawn (it must not draw its own).
    SetUpChain();
}

// Replays this tool's draw on the chained tool. The indices have to be used in their original
// order, with an erase after each, because a later index counts positions in the already shortened
// lists. The result is that spot k here is spot k there, which
// CheckIfNeededItemIsFinishedForCurrentObject relies on.
void HoldItemOverItem::SetUpChain() {
    if (!itemDependsOnThisItem) return;
    HoldItemOverItem* c = itemThatDependsOnThisItem.get();
    if (!c) return;
    for (int i : targetIndices) {
        const std::size_t u = static_cast<std::size_t>(i);
        if (u < c->allTargetItems.size()) {
            c->targetItems.push_back(c->allTargetItems[u]);
            c->allTargetItems.erase(c->allTargetItems.begin() + i);
        }
        if (u < c->allIndicatorImagesObjectHolders.size()) {
            c->indicatorImagesObjects.push_back(c->allIndicatorImagesObjectHolders[u]);
            c->allIndicatorImagesObjectHolders.erase(c->allIndicatorImagesObjectHolders.begin() + i);
        }
        if (c->fadeout && u < c->allFadeoutImages.size()) {
            c->fadeoutImages.push_back(c->allFadeoutImages[u]);
            c->allFadeoutImages.erase(c->allFadeoutImages.begin() + i);
        }
        // Progress starts from the chained tool's own progressTime, so the two tools may need
        // different times on the same spot.
        c->progressTimeByItem.push_back(c->progressTime);
        c->itemsDone.push_back(false);
    }
    for (auto& t : c->allTargetItems)
        if (engine::GameObject* go = t.get()) engine::GameObject::Destroy(go);
    c->allTargetItems.clear();
    // Marked here because the chained tool's own SetItemAwake returns before it gets that far.
    c->m_Prepared = true;
}

void HoldItemOverItem::Start() {
    if (swapItemGraphics) {
        SetActive(inactiveItemGraphicsHoler, true);
        SetActive(activeItemGraphicsHolder, false);
    }
}

// An empty list counts as finished, so a tool with no drawn spots does not hold up a panel that
// waits for its sub-tools.
bool HoldItemOverItem::CheckIfAllItemsAreFinished() const {
    return std::all_of(itemsDone.begin(), itemsDone.end(), [](bool b) { return b; });
}

// Looks up the target in this tool's list and reads the same index in the required tool's flags.
// Without a required tool the answer is true; a target that is not a drawn spot gives false.
bool HoldItemOverItem::CheckIfNeededItemIsFinishedForCurrentObject(const engine::GameObject* target) const {
    const HoldItemOverItem* need = itemThatNeedToBeDone.get();
    if (!need) return true;
    const int i = IndexOfTarget(target);
    return i >= 0 && static_cast<std::size_t>(i) < need->itemsDone.size() && need->itemsDone[static_cast<std::size_t>(i)];
}

bool HoldItemOverItem::CheckIfAppropriatePanelIsOpened() const {
    return std::any_of(popupItems.begin(), popupItems.end(), [](const auto& p) { return Shown(p); });
}

// Even when shown, a finished spot keeps its indicator off, so a second grab points only at the
// work that is left.
void HoldItemOverItem::ShowIndicators(bool show) {
    for (std::size_t i = 0; i < indicatorImagesObjects.size(); ++i)
        SetActive(indicatorImagesObjects[i], show && i < itemsDone.size() && !itemsDone[i]);
}

void HoldItemOverItem::SetCharacterMood(bool sad) {
    if (LevelManager::allItemsDone()) return;
    if (LevelManager* lm = Treatment()) PlayIf(lm->characterAnimator.get(), sad ? "CharacterSad" : "CharacterIdle");
}

void HoldItemOverItem::PlayIdle() { PlayIf(anim.get(), gameObject()->name() + "Idle"); }

void HoldItemOverItem::PlaySound() {
    // OnTriggerStay asks for the sound again on later physics steps; the flag keeps it from being
    // restarted while the tool stays on the spot.
    if (!soundNeedsToPlayWhenOnTarget || soundName.empty() || m_SoundPlaying) return;
    m_SoundPlaying = true;
    OrchidSoundManager::PlaySound(soundName);
}

void HoldItemOverItem::StopSound() {
    // Stops only a sound this tool started, so calling it from several exits is harmless to the
    // same sound started elsewhere.
    if (!m_SoundPlaying) return;
    m_SoundPlaying = false;
    OrchidSoundManager::StopSound(soundName);
}

void HoldItemOverItem::SetOverParticles(bool play) {
    if (!itemParticlePlayWhenOverItem) return;
    if (UIParticle* p = UIParticle::Of(Child(gameObject(), "ParticleHolder"))) {
        // Play is skipped while the effect is running, so that entering another spot does not
        // restart it.
        if (play && !p->isPlaying()) p->Play();
        else if (!play) p->Stop();
    }
}

void HoldItemOverItem::PlayTargetParticles(int index) {
    OrchidSoundManager::PlaySound("SmallParticle");
    if (index >= 0 && static_cast<std::size_t>(index) < targetItems.size())
        UIParticle::PlayOn(Child(targetItems[static_cast<std::size_t>(index)].get(), "ParticleHolder"));
}

// Call this after the tool has reported its work, so that the phase is judged with that work
// counted.
void HoldItemOverItem::PhaseCheck() {
    LevelManager* lm = Treatment();
    if (lm && lm->CheckIfPhaseIsFinished()) {
        OrchidSoundManager::PlaySound("BigParticle");
        UIParticle::PlayOn(lm->successParticleHolder.get());
    }
}

// A plain tool counts for the phase directly. A sub-tool counts for nothing until the rest of its
// panel is done; then it marks one spot of the parent, and the phase counter moves only if that
// was the parent's last spot. The onFinished hook runs in either case, after the counting.
void HoldItemOverItem::ItemDone(const std::string& message) {
    tool::PlayDoneMark(finishedUsingItemMarkHolder.get());
    if (!subItem) {
        if (LevelManager* lm = Treatment()) lm->ActivateWaterInMouth();
        // This call also sets subItemIndex, which is read just below, so it has to come before the
        // parent's flags are touched.
        LevelManager::AddPhaseQuestsCompleted();
    } else if (CheckIfAllSubitemsAreDone()) {
        // The panel's work is the parent's spot: the parent counts for the phase once all its
        // spots are done, as any tool does.
        HoldItemOverItem* parent = parentItem.get();
        if (parent && subItemIndex >= 0 && static_cast<std::size_t>(subItemIndex) < parent->itemsDone.size()) {
            parent->itemsDone[static_cast<std::size_t>(subItemIndex)] = true;
            if (parent->CheckIfAllItemsAreFinished()) {
                engine::Log::Debug(message);
                tool::PlayDoneMark(parent->finishedUsingItemMarkHolder.get());
                LevelManager::AddPhaseQuestsCompleted();
            }
        }
    }
    if (onFinished) onFinished();
}

// More than a query: when the answer is true it also plays the celebration and shows the close
// button. A false answer returns before any of that, but subItemIndex may already have changed.
bool HoldItemOverItem::CheckIfAllSubitemsAreDone() {
    if (HoldItemOverItem* parent = parentItem.get()) {
        // The parent's active target can be empty by now, since OnTriggerExit clears it for
        // animated tools. The loop then takes the first unfinished spot: flags true, false, false
        // give index 1.
        subItemIndex = parent->IndexOfTarget(parent->activeTargetObject.get());
        // The spot that opened the panel is the parent's unfinished one when it has been left since.
        for (std::size_t i = 0; subItemIndex < 0 && i < parent->itemsDone.size(); ++i)
            if (!parent->itemsDone[i]) subItemIndex = static_cast<int>(i);
    }
    engine::Transform* holder = transform()->parent();
    if (!holder) return CheckIfAllItemsAreFinished();
    for (int i = 0; i < holder->childCount(); ++i) {
        engine::GameObject* go = holder->GetChild(i)->gameObject();
        // A sub-game the panel hid is not played this treatment: it does not hold the panel up.
        if (!go->activeSelf() || go->destroyed()) continue;
        // The loop meets this tool too, so its own flags must be set before the call. Children
        // without this component are passed over.
        if (auto* sibling = go->GetComponent<HoldItemOverItem>(); sibling && !sibling->CheckIfAllItemsAreFinished()) return false;
    }
    OrchidSoundManager::PlaySound("BigParticle");
    if (LevelManager* lm = Treatment()) UIParticle::PlayOn(lm->successParticleHolder.get());
    if (engine::GameObject* close = panelCloseButton.get()) close->SetActive(true);
    return true;
}

void HoldItemOverItem::OnPointerDown(engine::PointerEventData&) {
    if (!dragEnabled()) return;
    ShowIndicators(true);
    // The buttons stay hidden during the hold; StopHoldingItem or the end of WaitRoutine brings
    // them back.
    SetActive(buttonsHolder, false);
    if (itemParticlePlayWhenGrabed) UIParticle::PlayOn(Child(gameObject(), "ParticleHolder"), 0.0f);
    if (playAnimationWhenGrabbed) PlayIf(anim.get(), grabbedAnimationName);
    SetCharacterMood(thisItemMakesCharacterSad);
    // The spots show over the mouth, and the tool in the hand over them.
    tool::RaiseSpotsUnder(targetItems, transform());
    if (swapItemGraphics) {
        SetActive(activeItemGraphicsHolder, true);
        SetActive(inactiveItemGraphicsHoler, false);
    }
}

void HoldItemOverItem::OnPointerUp(engine::PointerEventData&) { StopHoldingItem(); }

// Runs for pausing and resuming alike. A pause can swallow the pointer release, so the tool is let
// go here as well.
void HoldItemOverItem::OnApplicationPause(bool) {
    if (Treatment()) StopHoldingItem();
}

void HoldItemOverItem::StopHoldingItem() {
    ItemDragScript* d = drag();
    // With the drag script missing or disabled nothing below runs, not even the sound stop, so
    // callers that must clean up in that state do it themselves.
    if (!d || !d->enabled()) return;
    d->Drop();
    ShowIndicators(false);
    // The buttons return unless something still needs the screen to itself: an open popup, or a
    // wait in progress. A timed tool without a popup that is already waiting matches no branch, so
    // its buttons stay hidden until WaitRoutine shows them.
    const bool popupShown = Shown(itemPopup);
    if (!needsWaitTime && !opensPopup) SetActive(buttonsHolder, true);
    else if ((CheckIfAllItemsAreFinished() && itemPopup && !popupShown) || (opensPopup && !opensAppropriatePanel && !popupShown))
        SetActive(buttonsHolder, true);
    else if ((needsWaitTime && !alreadyWaiting) || (opensPopup && opensAppropriatePanel && !CheckIfAppropriatePanelIsOpened()))
        SetActive(buttonsHolder, true);
    if (itemParticlePlayWhenGrabed) UIParticle::StopOn(Child(gameObject(), "ParticleHolder"));
    if (playAnimationWhenGrabbed) PlayIdle();
    if (thisItemMakesCharacterSad && !LevelManager::allItemsDone())
        if (LevelManager* lm = Treatment())
            if (engine::Animator* a = lm->characterAnimator.get(); a && !a->IsInState("CharacterDNormalIdle"))
                PlayIf(a, "CharacterIdle");
    StopSound();
    SetOverParticles(false);
}

void HoldItemOverItem::OnTriggerEnter(engine::GameObject* other) {
    // Contacts count only in the player's hand: a tool flying home crosses spots without working
    // them.
    if (!holding()) return;
    const int index = IndexOfTarget(other);
    if (index < 0) return;
    const std::size_t u = static_cast<std::size_t>(index);
    // Read before any step below changes the flags, so the later branches all judge the spot as it
    // was on contact.
    const bool finished = u < itemsDone.size() && itemsDone[u];
    // Last among its siblings, the touched spot is drawn over the other spots.
    other->transform()->SetAsLastSibling();
    if (itemNeedsToBeDoneBeforeThisOne && !CheckIfNeededItemIsFinishedForCurrentObject(other)) {
        if (HoldItemOverItem* need = itemThatNeedToBeDone.get())
            if (engine::Animator* a = need->anim.get(); a && !a->IsInState("ItemBlinking")) PlayIf(a, "ItemBlinking");
        return;
    }
    // Set only after the prerequisite has passed. The sub-tools of a panel later use it to find
    // which spot opened them.
    activeTargetObject = other;
    if (!finished) SetOverParticles(true);
    // The dressing tool waits for the two tools before it: dropped early it only goes home (its
    // own behaviour makes them blink).
    if (!finished && justDragToAppropriatePlace)
        if (auto* dressing = gameObject()->GetComponent<DressingItem>(); dressing && !dressing->CheckIfLastTwoItemsAreFinished()) {
            StopHoldingItem();
            return;
        }
    if (!finished && justDragToAppropriatePlace) {
        ContactSteps(index, itemNeedsToBeDoneBeforeThisOne ? 0.4f : 0.05f);
        // ContactSteps may have finished the last spot and already stopped the sound, and starting
        // it now would leave it running. A timed tool needs it during the wait, and WaitRoutine
        // stops it.
        if (!CheckIfAllItemsAreFinished() || needsWaitTime) PlaySound();
    } else if (!finished) {
        PlaySound();
    }
    if (!finished && itemAnimatedWhenOverItem) PlayIf(anim.get(), animationName);
}

// Handles a tool that only has to touch its spot. The index must have an entry in itemsDone, as
// the flag is written without a range check. A popup, a timed wait or an immediate finish follows
// from the switches, and a popup may be combined with either of the others.
void HoldItemOverItem::ContactSteps(int index, float popupDelay) {
    const std::size_t u = static_cast<std::size_t>(index);
    // A tool that just opens a popup leaves its spot open for the panel or mini-game to finish,
    // and a timed tool leaves it for WaitRoutine.
    if (!justOpensPopup && !needsWaitTime) itemsDone[u] = true;
    ShowIndicators(false);
    if (opensPopup) {
        Drop();
        if (OrchidMenuManager* menus = LevelManager::Menus()) {
            // The spot's own panel is used when the tool has one per spot; otherwise the shared
            // itemPopup opens.
            engine::GameObject* popup = opensAppropriatePanel && u < popupItems.size() ? popupItems[u].get() : itemPopup.get();
            menus->ShowPopUpMenu(popup);
        }
        DisableMovementAfter(popupDelay);
        // The spot is still unfinished in this mode, so the finishing branch below may not run and
        // the buttons are restored here.
        if (justOpensPopup) SetActive(buttonsHolder, true);
    }
    if (itemAnimatedWhenOverItem) PlayIf(anim.get(), animationName);
    if (needsWaitTime) {
        if (animateWhenJustDragIsTrue) {
            PlayIf(anim.get(), "JustDragIsTrueAnimation");
        } else {
            Drop();
            if (graphicsDissappearWhenTargetReached) {
                // The tool turns invisible and stays where it is during the wait; WaitRoutine
                // restores both the alpha and the return home.
                if (auto* g = gameObject()->GetComponent<engine::CanvasGroup>()) g->set_alpha(0.0f);
                if (ItemDragScript* d = drag()) d->returnToStartPosition = false;
            }
        }
        // Has to be set before any later StopHoldingItem, which reads it to keep the buttons
        // hidden.
        alreadyWaiting = true;
        // The spot the wait is for: the tool may leave it (flying home) before the wait ends.
        m_WaitingTarget = targetItems[u];
        // Movement is switched off 0.4 seconds from now and on again at the end of WaitRoutine.
        // The routine has to last longer than that, or the switch-off would come last and stay.
        DisableMovementAfter(0.4f);
        WaitForItemToFinishWorking(waitTime);
    } else {
        if (!itemsDone.empty() && itemsDone[u]) FinishTarget(index);
        if (playFinishedItemUsingParticle && !opensPopup) PlayTargetParticles(index);
    }
    // While the shared popup is open the tool is not reported from here. The hold ends first, so
    // the mark and the phase celebration come after the tool has been released.
    if (!needsWaitTime && CheckIfAllItemsAreFinished() && (!itemPopup || !Shown(itemPopup))) {
        StopHoldingItem();
        engine::Log::Debug("完成，打勾");
        ItemDone("完成，打勾");
        PhaseCheck();
    }
}

void HoldItemOverItem::OnTriggerStay(engine::GameObject* other) {
    if (!holding() || justDragToAppropriatePlace) return;
    // A rubbing tool works while it moves, whichever way: a person brushes back and forth.
    if (rub && !(std::abs(engine::Input::GetAxis("Mouse X")) > 0.02f || std::abs(engine::Input::GetAxis("Mouse Y")) > 0.02f)) return;
    const int index = IndexOfTarget(other);
    if (index < 0) return;
    if (itemNeedsToBeDoneBeforeThisOne && !CheckIfNeededItemIsFinishedForCurrentObject(other)) {
        if (HoldItemOverItem* need = itemThatNeedToBeDone.get())
            if (engine::Animator* a = need->anim.get(); a && !a->IsInState("ItemBlinking")) PlayIf(a, "ItemBlinking");
        return;
    }
    const std::size_t u = static_cast<std::size_t>(index);
    // Finished spots stop here, so lingering on one neither reports it twice nor restarts its
    // sound.
    if (u >= itemsDone.size() || itemsDone[u]) return;
    activeTargetObject = other;
    // Progress is counted in physics steps, the rhythm of this callback. At speed 1 and a step of
    // 0.02, a progressTime of 2 takes about 100 steps of contact; time off the spot is not
    // counted, and earlier progress is kept.
    const float step = itemsProgressSpeed * engine::Time::fixedDeltaTime();
    progressTimeByItem[u] -= step;
    if (u < fadeoutImages.size())
        if (engine::Image* img = fadeoutImages[u].get()) {
            // The fade stops just below one half and the shrink just below 0.3. With a
            // progressTime of 2 at speed 1, a picture at alpha 1 reaches that point after about
            // one second and keeps it until FinishTarget clears it.
            if (fadeout && img->color().a >= 0.5f) {
                glm::vec4 c = img->color();
                c.a -= step / progressTime;
                img->set_color(c);
            }
            if (scale && img->transform()->localScale().x >= 0.3f) {
                glm::vec3 s = img->transform()->localScale();
                s.x -= step / progressTime;
                s.y -= step / progressTime;
                img->transform()->set_localScale(s);
            }
        }
    if (progressTimeByItem[u] <= 0.0f) {
        itemsDone[u] = true;
        FinishTarget(index);
        if (playFinishedItemUsingParticle) PlayTargetParticles(index);
        StopSound();
        SetOverParticles(false);
        // The order matters: let go of the tool, report the complaint, count the tool, then check
        // the phase with that count included.
        if (CheckIfAllItemsAreFinished()) {
            StopHoldingItem();
            ReportHeldOrRubbedDone();
            PhaseCheck();
        }
        // Leaving here skips PlaySound, which would start again the sound just stopped.
        return;
    }
    PlaySound();
}

// Finishes a single spot and runs its hook, but does not report the tool or count for the phase,
// even when it was the last spot. An index outside the flags is ignored.
void HoldItemOverItem::MarkTargetFinished(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= itemsDone.size()) return;
    itemsDone[static_cast<std::size_t>(index)] = true;
    FinishTarget(index);
}

// Shows the result of a finished spot. It leaves itemsDone alone, so the caller sets the flag
// first, and the hook at the end then sees the new state.
void HoldItemOverItem::FinishTarget(int index) {
    const std::size_t u = static_cast<std::size_t>(index);
    if (u < indicatorImagesObjects.size()) SetActive(indicatorImagesObjects[u], false);
    if (itemAnimatedWhenOverItem) PlayIdle();
    if ((fadeout || scale) && u < fadeoutImages.size())
        if (engine::Image* img = fadeoutImages[u].get()) {
            // A shrunk picture gets its full scale back because the zero alpha below is what hides
            // it.
            if (scale) img->transform()->set_localScale(glm::vec3(1.0f));
            glm::vec4 c = img->color();
            c.a = 0.0f;
            img->set_color(c);
        }
    engine::GameObject* target = u < targetItems.size() ? targetItems[u].get() : nullptr;
    if (hideTargetGraphics)
        if (engine::GameObject* holder = Child(target, "AnimationHolder")) holder->SetActive(false);
    if (onTargetDone == TargetEffect::straightenTooth && target) {
        // The spot sits on the crooked tooth: the tooth under it straightens.
        std::vector<ToothFront*> front;
        if (LevelManager* lm = Treatment())
            if (engine::GameObject* holder = lm->characterHolder.get()) holder->GetComponentsInChildren(front, true);
        for (ToothFront* f : front) f->SetRight();
    }
    if (onTargetFinished) onTargetFinished(index);
}

void HoldItemOverItem::ReportHeldOrRubbedDone() {
    LevelManager* lm = Treatment();
    // The item's own report first: the tool that stands for a complaint reports it even when it
    // works after another tool.
    if (m_ItemID == LevelManager::T_StoneTooth || m_ItemID == LevelManager::T_BadBreath) {
        // The log is written even without a treatment; only the complaint check needs one.
        engine::Log::Debug(m_ItemID == LevelManager::T_StoneTooth ? "牙结石完成，打勾" : "喷毒气完成，打勾");
        if (lm) lm->CheckIsDone(m_ItemID);
    } else if (m_ItemID >= 10025 && m_ItemID <= 10027) {
        static const char* const kLogs[] = {"口腔镜-消炎完成，打勾", "口腔镜-脓肿完成，打勾", "口腔镜-伤口完成，打勾"};
        engine::Log::Debug(kLogs[m_ItemID - 10025]);
        if (lm) lm->CheckIsDone(LevelManager::T_Window);
    } else if (rub && !itemNeedsToBeDoneBeforeThisOne) {
        engine::Log::Debug("刷牙完成，打勾");
        if (lm) lm->CheckIsDone(LevelManager::T_BrushTooth);
    } else {
        engine::Log::Debug("完成，打勾");
    }
    // The text is used only when a sub-tool completes its parent; ItemDone does not log it for a
    // plain tool.
    ItemDone(rub || itemNeedsToBeDoneBeforeThisOne ? "完成，打勾" : "口腔镜子完成，打勾");
}

void HoldItemOverItem::OnTriggerExit(engine::GameObject* other) {
    // There is no check for holding, so a tool that leaves the spot after being dropped still has
    // its sound and particles stopped.
    if (IndexOfTarget(other) < 0) return;
    if (itemAnimatedWhenOverItem) {
        PlayIdle();
        activeTargetObject = nullptr;
    }
    if (itemNeedsToBeDoneBeforeThisOne)
        if (HoldItemOverItem* need = itemThatNeedToBeDone.get())
            PlayIf(need->anim.get(), need->gameObject()->name() + "Idle");
    StopSound();
    SetOverParticles(false);
}

void HoldItemOverItem::WaitForItemToFinishWorking(float time) { StartCoroutine(WaitRoutine(time)); }

// Finishes a timed spot, then waits out the clock, restores the tool, reports it if that was the
// last spot, and releases the screen. The tool may move between the waits, so the spot is settled
// right after the first one and its index kept.
engine::Routine HoldItemOverItem::WaitRoutine(float time) {
    SetActive(buttonsHolder, false);
    co_await engine::WaitForSeconds{time};
    int index = IndexOfTarget(activeTargetObject.get());
    // The remembered spot wins over the active one, which may be cleared or replaced once the tool
    // leaves. Without needsWaitTime the active target is used and no flag is changed here.
    if (needsWaitTime && m_WaitingTarget) index = IndexOfTarget(m_WaitingTarget.get());
    m_WaitingTarget = nullptr;
    if (needsWaitTime) {
        if (index >= 0) {
            itemsDone[static_cast<std::size_t>(index)] = true;
            FinishTarget(index);
        }
        alreadyWaiting = false;
    }
    if (needsToShowClockAnimation) {
        if (LevelManager* lm = Treatment()) lm->PlayClockAnimation();
        co_await engine::WaitForSeconds{3.9f};
    }
    if (graphicsDissappearWhenTargetReached) {
        if (auto* g = gameObject()->GetComponent<engine::CanvasGroup>()) g->set_alpha(1.0f);
        if (ItemDragScript* d = drag()) d->returnToStartPosition = true;
    }
    // The index can be -1 when no spot was found, so it is checked before the picture is switched
    // off.
    if ((fadeout || scale) && index >= 0 && static_cast<std::size_t>(index) < fadeoutImages.size())
        if (engine::Image* img = fadeoutImages[static_cast<std::size_t>(index)].get()) img->set_enabled(false);
    StopSound();
    // Kept in a variable so that the pause further down follows the same answer as the report.
    const bool allDone = CheckIfAllItemsAreFinished();
    if (allDone) {
        LevelManager* lm = Treatment();
        // A timed tool counts for the phase here without going through ItemDone, so a change to
        // the reporting there needs a look here too.
        LevelManager::AddPhaseQuestsCompleted();
        // The water is left out when the treatment is a single item in a single phase (1 x 1); two
        // phases of one item give 2 and activate it.
        if (lm && lm->numberOfPhases * static_cast<int>(lm->thisCharacterItemsIndices.size()) > 1) lm->ActivateWaterInMouth();
        StopHoldingItem();
        const char* log = m_ItemID == LevelManager::T_MatterTooth  ? "异物完成，打勾"
                          : m_ItemID == LevelManager::T_Pustule    ? "脓包完成，打勾"
                          : m_ItemID == LevelManager::T_CorrectTooth ? "矫正完成，打勾"
                                                                     : "完成，打勾";
        engine::Log::Debug(log);
        if (lm && (m_ItemID == LevelManager::T_MatterTooth || m_ItemID == LevelManager::T_Pustule ||
                   m_ItemID == LevelManager::T_CorrectTooth))
            lm->CheckIsDone(m_ItemID);
        if (engine::GameObject* mark = finishedUsingItemMarkHolder.get()) {
            mark->SetActive(true);
            PlayIf(mark->GetComponent<engine::Animator>(), "ItemDoneAnimation");
        }
        if (onFinished) onFinished();
        PhaseCheck();
    }
    if (playFinishedItemUsingParticle) PlayTargetParticles(index);
    // A tool that stayed visible gets a short pause for its done mark before the patient and
    // buttons return; one that vanished skips it.
    if (allDone && !graphicsDissappearWhenTargetReached) co_await engine::WaitForSeconds{0.7f};
    if (thisItemMakesCharacterSad && !LevelManager::allItemsDone())
        if (LevelManager* lm = Treatment()) PlayIf(lm->characterAnimator.get(), "CharacterIdle");
    // Done whether or not spots are left, since the wait hid the buttons and froze the tools even
    // for a spot that was not the last.
    SetActive(buttonsHolder, true);
    EnableMovementForAllItems();
}

void HoldItemOverItem::DisableMovementAfter(float seconds) { StartCoroutine(DisableMovementRoutine(seconds)); }

engine::Routine HoldItemOverItem::DisableMovementRoutine(float seconds) {
    // A delay of zero or less skips the wait instead of giving up a frame to it.
    if (seconds > 0.0f) co_await engine::WaitForSeconds{seconds};
    SetMovementAround(false);
}

void HoldItemOverItem::EnableMovementForAllItems() { SetMovementAround(true); }

// The bar's tools (this one among them), the outer tools and the side tools; a locked video tool
// stays frozen until its video unlocks it. The side tools fly home on their own.
void HoldItemOverItem::SetMovementAround(bool on) { tool::SetMovementAround(transform()->parent(), on); }

void HoldItemOverItem::SetSpriteForImageHolderAndPlayAnimation() {
    engine::GameObject* target = activeTargetObject.get();
    if (!target) return;
    // The state name is built from the spot's own name, so a spot called Tooth plays ToothActive
    // and renaming a spot breaks the link to its animation.
    PlayIf(Child(target, "AnimationHolder") ? Child(target, "AnimationHolder")->GetComponent<engine::Animator>() : nullptr,
           target->name() + "Active");
}

}  // namespace DentistGame
