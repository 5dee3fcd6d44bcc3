/*
 * Applies the player's choice in a treatment popup and then closes that popup. ToothPopup puts the
 * clicked tooth picture into the gap that belongs to the popup's name, records the gap as filled
 * in the LevelManager and completes the complaint once both are recorded. PopupItem looks at its
 * own object's name and at the components of its tool to decide what the choice changes. Both find
 * the spots, children and kinds by fixed names and child positions, so a rename in the scene code
 * must be repeated here.
 */
#include "dentist/ToothPopup.h"

#include "dentist/HoldItemOverItem.h"
#include "dentist/ItemDragScript.h"
#include "dentist/LevelManager.h"
#include "dentist/OrchidMenuManager.h"
#include "dentist/OrchidSoundManager.h"
#include "dentist/SmallTools.h"
#include "dentist/UIParticle.h"
#include "platform/Animator.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasPhysics.h"
#include "platform/ui/Image.h"

namespace DentistGame {

namespace {

// Gives null for a null object or a missing child, so calls can be chained: from spot to gap to
// tooth, one absent link makes the rest null.
engine::GameObject* ChildAt(engine::GameObject* go, int i) {
    if (!go || go->transform()->childCount() <= i) return nullptr;
    return go->transform()->GetChild(i)->gameObject();
}

void EnableCollider(engine::GameObject* go) {
    if (go)
        if (auto* c = go->GetComponent<engine::RectCollider2D>()) c->set_enabled(true);
}

}  // namespace

// Undoes the disabling done by ToothSelected. Only the Button is switched off there, not this
// behaviour, so this still runs when the popup is shown again.
void ToothPopup::OnEnable() {
    if (auto* b = gameObject()->GetComponent<engine::Button>()) b->set_enabled(true);
}

// The buttons are found as children of this button's parent, so all the choices of a popup must
// share one parent.
void ToothPopup::ToothSelected() {
    // One choice per showing: the popup's buttons (this one too) stop taking clicks.
    if (engine::Transform* parent = transform()->parent())
        for (int i = 0; i < parent->childCount(); ++i)
            if (auto* b = parent->GetChild(i)->gameObject()->GetComponent<engine::Button>()) b->set_enabled(false);
    HoldItemOverItem* pliers = clampItem.get();
    LevelManager* lm = LevelManager::levelManager();
    engine::GameObject* pop = popup.get();
    const std::string popupName = pop ? pop->name() : std::string();
    // The popup's name alone tells which gap is meant: Tooth1Select fills RottenTooth1 and
    // Tooth2Select fills RottenTooth2.
    const bool first = popupName == "Tooth1Select", second = popupName == "Tooth2Select";
    if (pliers && (first || second)) {
        const std::string wanted = first ? "RottenTooth1" : "RottenTooth2";
        engine::GameObject* target = nullptr;
        for (auto& t : pliers->targetItems)
            if (t && t->name() == wanted) target = t.get();
        // Child 0 of the spot is the gap and child 1 of the gap is the new tooth, the order in
        // which BuildGaps adds them.
        engine::GameObject* gap = ChildAt(target, 0);
        if (engine::GameObject* tooth = ChildAt(gap, 1)) {
            EnableCollider(tooth);
            EnableCollider(ChildAt(tooth, 0));
            if (auto* img = tooth->GetComponent<engine::Image>()) {
                // The new tooth takes the picture of the clicked button, so a further choice needs
                // no change here.
                if (auto* mine = gameObject()->GetComponent<engine::Image>()) img->set_sprite(mine->sprite());
                img->set_color(glm::vec4(1.0f));
                img->set_enabled(true);
            }
            tooth->SetActive(true);
            // The second gap is on the other side of the mouth: its tooth is the mirror image.
            if (second) tooth->transform()->set_localScale(glm::vec3(-1.0f, 1.0f, 1.0f));
        }
        if (gap) gap->SetActive(true);
        // The conditional yields the member itself, so the one assignment sets the flag of the gap
        // just chosen and leaves the other alone.
        if (lm) (first ? lm->toothOneSet : lm->toothTwoSet) = true;
    } else {
        engine::Log::Error("Dentist: a tooth choice outside the two tooth popups (" + popupName + ") is ignored");
    }
    if (lm && pliers && lm->toothOneSet && lm->toothTwoSet) {
        engine::GameObject* mark = pliers->finishedUsingItemMarkHolder.get();
        engine::Animator* a = mark ? mark->GetComponent<engine::Animator>() : nullptr;
        // The mark counts as shown when it is active and either has no animator or is in one of
        // the two done states. This keeps a repeated choice from reporting the complaint as done a
        // second time.
        const bool marked = mark && mark->activeSelf() && (!a || a->IsInState("ItemDoneAnimation") || a->IsInState("Shown"));
        if (!marked) {
            engine::Log::Debug("补牙完成，打勾");
            lm->CheckIsDone(LevelManager::T_PullOutTooth);
            if (mark) {
                mark->SetActive(true);
                if (a && a->HasState("ItemDoneAnimation")) a->Play("ItemDoneAnimation");
            }
        }
    }
    if (pliers) {
        // Clearing the done flags lets the pliers work on their spots again after this choice.
        for (std::size_t i = 0; i < pliers->itemsDone.size(); ++i) pliers->itemsDone[i] = false;
        // The tools froze as the popup opened; the other gap still waits for the pliers.
        pliers->EnableMovementForAllItems();
    }
    OrchidSoundManager::PlaySound("ButtonClick");
    if (OrchidMenuManager* menus = LevelManager::Menus()) menus->ClosePopUpMenu(pop);
}

void PopupItem::Awake() {
    if (engine::Transform* badge = transform()->Find("PlasterBGWatchVideo"))
        if (auto* img = badge->gameObject()->GetComponent<engine::Image>()) img->set_enabled(false);
}

// The object's name selects the branch, so it must match these strings letter for letter,
// Thermomether included. A missing tool or sticker component skips the effect, but the popup
// closes in every case.
void PopupItem::PopupItemClicked() {
    engine::GameObject* toolGo = itemForThisPopup.get();
    HoldItemOverItem* tool = toolGo ? toolGo->GetComponent<HoldItemOverItem>() : nullptr;
    ItemDragScript* drag = toolGo ? toolGo->GetComponent<ItemDragScript>() : nullptr;
    auto* sticker = toolGo ? toolGo->GetComponent<StickerTool>() : nullptr;
    const std::string& kind = gameObject()->name();
    if (kind == "Color") {
        if (sticker) {
            // The colour is kept on the tool as well as put on the picture it holds.
            sticker->toothColor = popupItemColor;
            if (engine::Image* holder = sticker->stickerImageHolder.get()) holder->set_color(popupItemColor);
        }
    } else if (kind == "Sticker") {
        if (sticker)
            if (engine::Image* holder = sticker->stickerImageHolder.get()) holder->set_sprite(popupItemSprite);
    } else if (kind == "Thermomether") {
        // The reading is the thermometer's own; the choice only closes the popup.
    } else if (tool) {
        // A selector is a tool whose drag script carries the chosen picture. It is true only with
        // a drag script present, which is why drag is used without a test further down.
        const bool selector = drag && drag->selectorType;
        // A selector plays the animation here for Braces alone; its other choices are just stored
        // below.
        if (tool->needSpriteSetAndAnimationPlay && (!selector || kind == "Braces")) {
            tool->spriteThatNeedsToBeSet = popupItemSprite;
            // An empty second picture leaves the tool's earlier one in place.
            if (!popupItemSprite2.empty()) tool->spriteThatNeedsToBeSet2 = popupItemSprite2;
            // The left and right front teeth are one picture, the right one mirrored.
            for (const char* path : {"TeethLowerRowHolder/TeethUpLeft1", "TeethUpperRowHolder/TeethUpLeft1"})
                if (engine::GameObject* t = engine::GameObject::Find(path)) t->transform()->set_localEulerAngles(glm::vec3(0.0f));
            for (const char* path : {"TeethLowerRowHolder/TeethUpRight1", "TeethUpperRowHolder/TeethUpRight1"})
                if (engine::GameObject* t = engine::GameObject::Find(path))
                    t->transform()->set_localEulerAngles(glm::vec3(0.0f, 180.0f, 0.0f));
            // The pictures and the turns of the front teeth have to be set before this call, which
            // uses them.
            tool->SetSpriteForImageHolderAndPlayAnimation();
        }
        // A choice with a wait hands over to the tool for timeWait seconds. Otherwise the turn
        // ends now: a finished tool counts its quest before the phase is checked, and the tools
        // can move again.
        if (!selector && needsWaitTime) {
            tool->WaitForItemToFinishWorking(timeWait);
        } else {
            if (tool->CheckIfAllItemsAreFinished()) {
                LevelManager::AddPhaseQuestsCompleted();
                if (LevelManager* lm = LevelManager::levelManager(); lm && lm->CheckIfPhaseIsFinished())
                    UIParticle::PlayOn(lm->successParticleHolder.get());
            }
            tool->EnableMovementForAllItems();
        }
        if (selector) {
            tool->spriteThatNeedsToBeSet = popupItemSprite;
            if (!popupItemSprite2.empty()) tool->spriteThatNeedsToBeSet2 = popupItemSprite2;
            drag->selectedSprite = popupItemSprite;
            if (engine::Image* img = drag->selectorImage.get()) img->set_sprite(popupItemSprite);
        }
    }
    if (OrchidMenuManager* menus = LevelManager::Menus()) menus->ClosePopUpMenu(popup.get());
}

}  // namespace DentistGame
