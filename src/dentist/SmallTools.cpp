/*
 * Handles a mini-game's ending, a tool locked behind its mini-game, marking stickers and teeth by
 * touch, and removing objects. ClickItem starts with dragging off; a press opens its panel, and
 * SwapGraphicsWhenMiniGameIsCompleted later hands the object over to its drag and hold behaviours.
 * ColorStickerSelector puts the chosen sprite in the holder image of a StickerTool, which copies
 * it onto a sticker spot touched while the tool is held. Phase progress and the celebration go
 * through LevelManager, and the code copes with there being none.
 */
#include "dentist/SmallTools.h"

#include "dentist/HoldItemOverItem.h"
#include "dentist/ItemDragScript.h"
#include "dentist/LevelManager.h"
#include "dentist/OrchidMenuManager.h"
#include "dentist/OrchidSoundManager.h"
#include "dentist/UIParticle.h"
#include "platform/Animator.h"
#include "platform/Transform.h"
#include "platform/ui/Image.h"

namespace DentistGame {

namespace {
// The scene has no tags: a sticker spot's or a tooth's name begins with its kind.
bool HasTag(const engine::GameObject* go, std::string_view tag) { return go->name().rfind(tag, 0) == 0; }

void PlayCelebration(LevelManager* lm) {
    OrchidSoundManager::PlaySound("BigParticle");
    if (lm) UIParticle::PlayOn(lm->successParticleHolder.get());
}
}  // namespace

// The quest is counted before the phase is checked, so this mini-game can be the one that
// completes it. With three phases, completing phase 0 or 1 shows the next-phase button, while
// phase 2 goes straight to CameraButtonPhaseClicked.
void ItemGame::GameFinished() {
    LevelManager* lm = LevelManager::levelManager();
    if (partOfPhase && lm) {
        LevelManager::AddPhaseQuestsCompleted();
        if (lm->CheckIfPhaseIsFinished()) {
            PlayCelebration(lm);
            if (lm->currentPhase < lm->numberOfPhases - 1) {
                if (lm->numberOfPhases > 1)
                    if (auto* b = lm->nextPhaseButton.get()) b->SetActive(true);
            } else {
                lm->CameraButtonPhaseClicked();
            }
        }
    }
    if (lm)
        if (auto* a = lm->characterAnimator.get(); a && a->HasState("CharacterIdle")) a->Play("CharacterIdle");
    PlayCelebration(lm);
}

void ClickItem::Start() {
    if (auto* d = gameObject()->GetComponent<ItemDragScript>()) d->set_enabled(false);
    if (auto* h = gameObject()->GetComponent<HoldItemOverItem>()) h->set_enabled(false);
    if (auto* g = actualItemGraphics.get()) g->SetActive(false);
}

// Until the mini-game is completed a press only opens its panel; the drag flags are put back so
// that the tool does not count as held meanwhile.
void ClickItem::OnPointerDown(engine::PointerEventData&) {
    if (miniGameCompleted) return;
    if (auto* d = gameObject()->GetComponent<ItemDragScript>()) {
        d->set_enabled(false);
        d->isHoldingItem = false;
        d->returningToStartPosition = true;
    }
    if (auto* h = gameObject()->GetComponent<HoldItemOverItem>()) h->set_enabled(false);
    if (OrchidMenuManager* menus = LevelManager::Menus()) menus->ShowPopUpMenu(miniGamePanel.get());
}

// Sets miniGameCompleted as well as disabling this behaviour, so a press that still arrives
// returns at once instead of reopening the panel.
void ClickItem::SwapGraphicsWhenMiniGameIsCompleted() {
    miniGameCompleted = true;
    if (auto* g = actualItemGraphics.get()) g->SetActive(true);
    if (auto* g = miniGameNotPlayedGraphics.get()) g->SetActive(false);
    if (auto* d = gameObject()->GetComponent<ItemDragScript>()) d->set_enabled(true);
    auto* h = gameObject()->GetComponent<HoldItemOverItem>();
    if (h) h->set_enabled(true);
    set_enabled(false);
    // Graphics without an animator of their own leave the tool's animator in charge.
    if (h)
        if (auto* g = actualItemGraphics.get())
            if (auto* a = g->GetComponent<engine::Animator>()) h->anim = a;
}

// This tool works by touch in OnTriggerEnter, so its hold behaviour is removed. A colour tool
// begins white, whatever colour was set on it.
void StickerTool::Start() {
    if (!isStickerTool) toothColor = glm::vec4(1.0f);
    if (auto* h = gameObject()->GetComponent<HoldItemOverItem>()) engine::GameObject::Destroy(h);
}

// The kind is read from the start of the name: "Sticker2" can take the holder's sprite,
// "OldSticker" cannot.
void StickerTool::OnTriggerEnter(engine::GameObject* other) {
    auto* d = gameObject()->GetComponent<ItemDragScript>();
    if (!other || !d || !d->isHoldingItem) return;
    auto* img = other->GetComponent<engine::Image>();
    if (!img) return;
    if (isStickerTool && HasTag(other, "Sticker")) {
        if (auto* holder = stickerImageHolder.get()) img->set_sprite(holder->sprite());
    } else if (!isStickerTool && HasTag(other, "Tooth")) {
        img->set_color(toothColor);
    }
}

// An empty sprite leaves the earlier choice in the holder.
void ColorStickerSelector::SetStickerOrColor() {
    if (!isSticker || stickerSprite.empty()) return;
    if (engine::GameObject* t = tool.get())
        if (auto* s = t->GetComponent<StickerTool>())
            if (auto* holder = s->stickerImageHolder.get()) holder->set_sprite(stickerSprite);
}

void ObjectEvents::DestroyParent() {
    if (engine::Transform* p = transform()->parent()) engine::GameObject::Destroy(p->gameObject());
}

void ObjectEvents::DestroyObject() { engine::GameObject::Destroy(gameObject()); }

}  // namespace DentistGame
