/*
 * Puts padlocks on the characters from the stored unlock list and turns a tap on an open one into
 * the start of a treatment. Awake reads the list first, then sets the locks, then brings one lock
 * back if an unlock is to be shown, and PlayUnlock takes it off again. SelectCharacter and
 * NextPatient both set m_Choosing, start the curtain and end in a callback timed for when it is
 * down. Nothing clears m_Choosing, so one screen object leads to a single exit.
 */
#include "dentist/LevelSelectManager.h"

#include <algorithm>

#include "dentist/OrchidGlobalVariables.h"
#include "dentist/OrchidMenuManager.h"
#include "dentist/OrchidSoundManager.h"
#include "dentist/ScrollRectSnapController.h"
#include "platform/Animator.h"
#include "platform/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace DentistGame {

using engine::GameObject;
using G = OrchidGlobalVariables;

// Goes from the button up to its parent, the character's cell. Gives null for an index outside the
// list, a button that has gone or a button without a parent, so callers test the result.
GameObject* LevelSelectManager::CharacterOf(int index) const {
    if (index < 0 || index >= static_cast<int>(listOfLevels.size())) return nullptr;
    GameObject* button = listOfLevels[static_cast<std::size_t>(index)].get();
    engine::Transform* parent = button ? button->transform()->parent() : nullptr;
    return parent ? parent->gameObject() : nullptr;
}

void LevelSelectManager::Awake() {
    // The list as stored now (a treatment may have unlocked a character since the last read); the
    // patient just treated stays selected, for the next-patient button.
    G::ReadCharacterLocks();
    if (OrchidSoundManager* sounds = OrchidSoundManager::m_Instance) sounds->Init();
    RefreshLocks();
    // Before the carousel sets itself up (it does so before its first frame).
    if (ScrollRectSnapController* c = carousel.get(); c && !listOfLevels.empty())
        c->startCharacter = std::clamp(G::lastUnlockedCharacterIndex, 0, static_cast<int>(listOfLevels.size()) - 1);
    // Must come after RefreshLocks: a character that is already open in the list has just had its
    // lock hidden there, and it is put back here so that PlayUnlock can take it off in view.
    if (G::playCharacterUnlockAnimation) {
        ShowLock(G::lastUnlockedCharacterIndex, true);
        StartCoroutine(PlayUnlock(G::lastUnlockedCharacterIndex));
    }
    // No banner advert: the corner buttons sit at the top.
    for (GameObject* b : {homeButton.get(), soundButton.get()})
        if (b) {
            auto* rt = engine::RectTransform::Of(b);
            rt->set_anchoredPosition({rt->anchoredPosition().x, -100.0f});
        }
    s_Lsm = this;
}

void LevelSelectManager::OnDestroy() {
    // Cleared only while it still points here, so a screen destroyed late does not wipe out the
    // registration of the one that replaced it.
    if (s_Lsm.get() == this) s_Lsm = nullptr;
}

void LevelSelectManager::ShowLock(int index, bool shown) {
    GameObject* character = CharacterOf(index);
    engine::Transform* lock = character ? character->transform()->Find("LockImage") : nullptr;
    if (!lock) return;
    // An unlocked character's lock object may have been put away (CharacterLock); showing the
    // lock again for its unlock animation brings it back.
    if (shown) lock->gameObject()->SetActive(true);
    if (auto* img = lock->gameObject()->GetComponent<engine::Image>()) img->set_enabled(shown);
    if (engine::Transform* flap = lock->Find("Klapa"))
        if (auto* img = flap->gameObject()->GetComponent<engine::Image>()) img->set_enabled(shown);
}

void LevelSelectManager::RefreshLocks() {
    for (int k = 0; k < static_cast<int>(listOfLevels.size()); ++k) {
        const bool locked = !G::IsCharacterUnlocked(k);
        ShowLock(k, locked);
        if (GameObject* character = CharacterOf(k))
            if (auto* l = character->GetComponent<CharacterLock>(); l && !locked) l->UnlockCharacter();
    }
}

engine::Routine LevelSelectManager::PlayUnlock(int index) {
    // The curtain lifts first (it keeps the screen from touches meanwhile).
    co_await engine::WaitForSeconds{1.0f};
    if (GameObject* character = CharacterOf(index))
        if (auto* a = character->GetComponent<engine::Animator>(); a && a->HasState("CharacterUnlocked"))
            a->Play("CharacterUnlocked");
    OrchidSoundManager::PlaySound("CharacterSelected");
    co_await engine::WaitForSeconds{0.6f};
    ShowLock(index, false);
    // Reached only after the full 1.6 seconds (1.0 plus 0.6). If the routine is cut short, the
    // request is not cleared here and can be played by the next Awake.
    G::playCharacterUnlockAnimation = false;
    if (OrchidMenuManager* m = menuManager.get())
        if (engine::CanvasGroup* g = m->loadingHolder.get()) g->set_blocksRaycasts(false);
}

void LevelSelectManager::ShowNextPatientPanel() {
    if (GameObject* p = nextPatientPanel.get()) p->SetActive(true);
}

void LevelSelectManager::NextPatient() {
    if (m_Choosing) return;
    m_Choosing = true;
    if (OrchidMenuManager* m = menuManager.get()) m->NextPatientPressed();
    StartCoroutine(AfterNextPatient());
}

engine::Routine LevelSelectManager::AfterNextPatient() {
    // 2.0 plus 0.1 gives 2.1 seconds, so the callback comes just after the curtain's own length
    // has passed.
    co_await engine::WaitForSeconds{kCurtainLength + 0.1f};
    if (onNextPatient) onNextPatient();
}

void LevelSelectManager::SelectCharacter(int index) {
    if (m_Choosing) return;
    // Stored before any check, so the index is recorded even for a locked character or one above
    // the limit: 8 is kept here and the next line returns.
    G::selectedCharacterIndex = index;
    if (index > kLastChoosable) return;
    GameObject* character = CharacterOf(index);
    auto play = [character](const char* state) {
        if (!character) return;
        if (auto* a = character->GetComponent<engine::Animator>(); a && a->HasState(state)) a->Play(state);
    };
    // A refused tap leaves m_Choosing false and the raycaster on, so the player can go on to
    // another character.
    if (!G::IsCharacterUnlocked(index)) {
        play("CharacterLocked");
        OrchidSoundManager::PlaySound("WrongFruitBlenderedSound");
        return;
    }
    OrchidSoundManager::PlaySound("CharacterSelected");
    m_Choosing = true;
    if (engine::GraphicRaycaster* r = raycaster.get()) r->set_enabled(false);
    play("CharacterSelected");
    StartCoroutine(Chosen(index));
}

engine::Routine LevelSelectManager::Chosen(int index) {
    for (auto& p : particles)
        if (GameObject* go = p.get()) go->SetActive(false);
    // The callback follows the tap by 3.2 seconds in all: 1.2 of pause, in which the chosen
    // animation can play, then 2.0 of curtain.
    co_await engine::WaitForSeconds{kChoicePause};
    G::playLoadingDepart = true;
    if (OrchidMenuManager* m = menuManager.get()) m->LoadSceneWithLoading("Scene_Dentist");
    co_await engine::WaitForSeconds{kCurtainLength};
    if (onCharacterChosen) onCharacterChosen(index);
}

void CharacterLock::UnlockCharacter() {
    // The type drops to 0 below, so a repeated call, as RefreshLocks may make, ends here.
    if (lockType != 1 && lockType != 2) return;
    lockType = 0;
    if (engine::Transform* lock = transform()->Find("LockImage")) lock->gameObject()->SetActive(false);
}

}  // namespace DentistGame
