// The automatic player on the character selection: it steps the carousel with the arrows, as a
// person taps them, until the patient it wants is in the middle, then taps that patient's card.
#include <algorithm>

#include "dentist/LevelSelectManager.h"
#include "dentist/OrchidGlobalVariables.h"
#include "dentist/ScrollRectSnapController.h"
#include "game/DentistAutoPlayer.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "dentist/OrchidMenuManager.h"

using DentistGame::LevelSelectManager;
using DentistGame::OrchidGlobalVariables;
using DentistGame::ScrollRectSnapController;

bool DentistAutoPlayer::PlayCharacterSelect() {
    LevelSelectManager* lsm = LevelSelectManager::lsm();
    if (!lsm || !lsm->gameObject()->activeInHierarchy()) return false;
    m_Doing = "select";
    // Once chosen, the screen takes no touches until the treatment comes.
    if (lsm->choosing()) {
        if (m_Hand.held()) m_Hand.Release();
        m_TapStep = 0;
        return true;
    }
    // A curtain down (or an unlock still playing) keeps the screen from touches: wait for it.
    if (DentistGame::OrchidMenuManager* m = lsm->menuManager.get())
        if (engine::CanvasGroup* curtain = m->loadingHolder.get(); curtain && curtain->blocksRaycasts()) return true;
    // After a treatment the next-patient button comes first.
    if (engine::GameObject* panel = lsm->nextPatientPanel.get(); panel && panel->activeInHierarchy()) {
        if (engine::GameObject* b = engine::GameObject::Find("NextPatientButton")) Tap(b);
        return true;
    }
    auto* snap = engine::GameObject::FindObjectOfType<ScrollRectSnapController>();
    if (!snap || !snap->ready() || lsm->listOfLevels.empty()) return true;
    // Wait for the carousel to settle (and the arrow to take presses again) before the next tap.
    if (m_TapStep == 0 && (snap->lerping || snap->buttonPressed)) return true;
    const int n = static_cast<int>(lsm->listOfLevels.size());
    const int want = std::clamp(OrchidGlobalVariables::lastUnlockedCharacterIndex, 0, n - 1);
    engine::GameObject* target = nullptr;
    if (snap->currentCharacter < want) target = snap->forwardButton.get();
    else if (snap->currentCharacter > want) target = snap->backwardButton.get();
    else target = lsm->listOfLevels[static_cast<std::size_t>(want)].get();
    if (target) Tap(target);
    return true;
}
