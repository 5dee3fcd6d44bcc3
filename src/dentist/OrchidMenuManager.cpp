/*
 * Opens and closes the treatment screen's menus and popups and moves the loading curtain, with
 * coroutines for the timed parts. ShowPopUpMenu sets popupOpened, OpenWait follows with
 * popupFullyOpened after a delay, and HidePopUp clears both; while either flag is set another
 * popup is refused, except a video popup. The home and next-patient buttons set the static
 * playLoadingDepart before the curtain arrives, and a later Awake reads it to play the departing
 * half. NextPatientPressed also unlocks and stores the next patient.
 */
#include "dentist/OrchidMenuManager.h"

#include "dentist/LevelManager.h"
#include "dentist/Menu.h"
#include "dentist/OrchidGlobalVariables.h"
#include "dentist/OrchidSoundManager.h"
#include "platform/Animator.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace DentistGame {

namespace {
constexpr const char* kMessagePopup = "PopUps/PopUpMessage";
constexpr const char* kMessageTitle = "PopUps/PopUpMessage/AnimationHolder/Body/HeaderHolder/TextHeader";
constexpr const char* kMessageText = "PopUps/PopUpMessage/AnimationHolder/Body/ContentHolder/TextBG/TextMessage";

bool IsVideoPopup(std::string_view name) { return name == "VideoNotAvailable" || name == "WatchVideoDialog"; }

Menu* MenuOf(engine::GameObject* go) { return go ? go->GetComponent<Menu>() : nullptr; }
}  // namespace

// Both tooth popups map to the same item, which is why ReportDetail passes the popup's name along
// with the item.
int OrchidMenuManager::ItemOfPopup(std::string_view name) {
    if (name == "MiniGameToothFilling") return LevelManager::T_ToothFilling;
    if (name == "Tooth1Select" || name == "Tooth2Select") return LevelManager::T_PullOutTooth;
    if (name == "BonesPuzzleGame") return LevelManager::T_XRay;
    if (name == "NailPanel1") return LevelManager::T_Window;
    if (name == "NeedlePanel") return LevelManager::T_Pustule;
    return -1;
}

void OrchidMenuManager::ReportDetail(engine::GameObject* menu, bool state) {
    if (!menu || sceneName != "Level") return;
    const int item = ItemOfPopup(menu->name());
    if (item < 0) return;
    if (LevelManager* lm = LevelManager::levelManager()) lm->SetDetailValue(item, menu->name(), state);
}

void OrchidMenuManager::ShowPopUpMenu(engine::GameObject* menu) {
    if (!menu) return;
    engine::Log::Debug("ShowMwnu   " + menu->name());
    ReportDetail(menu, false);
    // In the treatment a video popup may open over another popup. It leaves both flags alone, so
    // the popup below still counts as open, and it starts no OpenWait.
    const bool video = sceneName == "Level" && IsVideoPopup(menu->name());
    if ((!popupOpened && !popupFullyOpened) || video) {
        if (!video) popupOpened = true;
        menu->SetActive(true);
        m_CurrentPopUpMenu = MenuOf(menu);
        if (Menu* m = m_CurrentPopUpMenu.get()) m->set_IsOpen(true);
        if (!video) StartCoroutine(OpenWait());
    }
}

engine::Routine OrchidMenuManager::OpenWait() {
    if (sceneName == "Level")
        if (engine::GameObject* p = breathParticle.get()) p->SetActive(false);
    co_await engine::WaitForSeconds{1.2f};
    // A popup closed during the 1.2 seconds has already cleared popupOpened. popupFullyOpened must
    // then stay false, or the next popup would be refused.
    if (popupOpened) popupFullyOpened = true;
}

void OrchidMenuManager::ClosePopUpMenu(engine::GameObject* menu) {
    engine::Log::Debug("ClosePopUpMenu");
    if (menu) StartCoroutine(HidePopUp(menu));
}

// The popup may be destroyed during the wait, so the reference is resolved again afterwards. The
// name is copied before the wait because the later steps still need it.
engine::Routine OrchidMenuManager::HidePopUp(engine::ObjectRef<engine::GameObject> ref) {
    engine::GameObject* menu = ref.get();
    if (!menu) co_return;
    const std::string name = menu->name();
    engine::Log::Debug("HidePopUp " + name);
    if (Menu* m = MenuOf(menu)) m->set_IsOpen(false);
    // The menu gets time to close before its object is deactivated: 0.2 seconds for a name
    // containing "NailPanel", such as "NailPanel1", and 0.3 for other names.
    co_await engine::WaitForSeconds{name.find("NailPanel") != std::string::npos ? 0.2f : 0.3f};
    menu = ref.get();
    if (!menu) co_return;
    ReportDetail(menu, true);
    if (sceneName == "Level" && IsVideoPopup(name)) {
        // A choice popup still active under the video popup becomes the current one again, and the
        // flags stay set for it. If none of the four is active, the flags are cleared so that a
        // new popup can open.
        m_CurrentPopUpMenu = nullptr;
        for (auto* choice : {&hammersPopup, &thermometersPopup, &colorsPopup, &stickersPopup}) {
            if (engine::GameObject* go = choice->get(); go && go->activeSelf()) {
                m_CurrentPopUpMenu = MenuOf(go);
                break;
            }
        }
        if (!m_CurrentPopUpMenu) popupOpened = popupFullyOpened = false;
    } else {
        popupOpened = false;
        popupFullyOpened = false;
    }
    if (sceneName == "Level")
        if (engine::GameObject* p = breathParticle.get()) p->SetActive(true);
    menu->SetActive(false);
}

void OrchidMenuManager::ShowMenu(engine::GameObject* menu) {
    if (!menu) return;
    menu->SetActive(true);
    engine::Log::Debug("ShowMwnu   " + menu->name());
    if (Menu* current = m_CurrentMenu.get()) {
        current->set_IsOpen(false);
        current->gameObject()->SetActive(false);
    }
    // An object without a Menu component leaves the current menu null, and the next ShowMenu then
    // has nothing to close.
    m_CurrentMenu = MenuOf(menu);
    if (Menu* m = m_CurrentMenu.get()) m->set_IsOpen(true);
}

void OrchidMenuManager::ShowGameScene() {
    if (Menu* m = m_CurrentMenu.get()) ShowMenu(m->gameObject());
}

void OrchidMenuManager::CloseMenu(engine::GameObject* menu) {
    engine::Log::Debug("CloseMenu");
    if (!menu) return;
    if (Menu* m = MenuOf(menu)) m->set_IsOpen(false);
    menu->SetActive(false);
}

void OrchidMenuManager::EnableObject(engine::GameObject* obj) {
    if (obj) obj->SetActive(true);
}

void OrchidMenuManager::DisableObject(engine::GameObject* obj) {
    engine::Log::Debug("Disable Object");
    if (obj && obj->activeInHierarchy()) obj->SetActive(false);
}

void OrchidMenuManager::ShowMessage(const std::string& text) { engine::Log::Debug(text); }

void OrchidMenuManager::ShowPopUpMessageTitleText(const std::string& title) {
    if (engine::Transform* t = transform()->Find(kMessageTitle))
        if (auto* text = t->gameObject()->GetComponent<engine::Text>()) text->set_text(title);
}

void OrchidMenuManager::ShowPopUpMessageCustomMessageText(const std::string& message) {
    if (engine::Transform* t = transform()->Find(kMessageText))
        if (auto* text = t->gameObject()->GetComponent<engine::Text>()) text->set_text(message);
    // The popup is shown after its text is set, so it does not appear with the previous message.
    if (engine::Transform* p = transform()->Find(kMessagePopup)) ShowPopUpMenu(p->gameObject());
}

// The title has to come first, because setting the message also opens the popup.
void OrchidMenuManager::ShowPopUpMessage(const std::string& title, const std::string& message) {
    ShowPopUpMessageTitleText(title);
    ShowPopUpMessageCustomMessageText(message);
}

void OrchidMenuManager::SetCurtainBlocks(bool blocks) {
    if (engine::CanvasGroup* g = loadingHolder.get()) g->set_blocksRaycasts(blocks);
}

// Touches are blocked even when there is no animator or no such state to play. The animator is
// expected on the first child of the loading holder.
void OrchidMenuManager::PlayCurtain(std::string_view state) {
    SetCurtainBlocks(true);
    if (engine::CanvasGroup* g = loadingHolder.get(); g && g->transform()->childCount() > 0)
        if (auto* a = g->transform()->GetChild(0)->gameObject()->GetComponent<engine::Animator>(); a && a->HasState(state))
            a->Play(state);
}

void OrchidMenuManager::LoadSceneWithLoading(const std::string& name) {
    // Without a loading holder there is no curtain to play, and the request is dropped.
    if (!loadingHolder) return;
    StartCoroutine(Curtain(name));
}

// The name is taken by value because the coroutine can outlive the string its caller passed.
engine::Routine OrchidMenuManager::Curtain(std::string name) {
    if (name == "CharacterSelect") co_await engine::WaitForSeconds{0.1f};
    PlayCurtain("LoadingArriving");
    co_await engine::WaitForSeconds{2.0f};
    // The dentist screens load nothing themselves: a treatment comes and goes behind the hospital's
    // loading screen.
}

void OrchidMenuManager::LoadScene(const std::string& name) {
    if (name.empty()) engine::Log::Debug("Can't load scene: Level name to set");
}

void OrchidMenuManager::HomeButtonPressed() {
    OrchidGlobalVariables::playLoadingDepart = true;
    if (sceneName == "Level") LoadSceneWithLoading("MainScene");
}

void OrchidMenuManager::GoToNextPatient() {
    OrchidGlobalVariables::playLoadingDepart = true;
    if (sceneName == "Level") LoadSceneWithLoading("CharacterSelect");
}

void OrchidMenuManager::NextPatientPressed() {
    using G = OrchidGlobalVariables;
    // Treating any patient other than the newest unlocked one unlocks nothing and goes straight to
    // the selection.
    if (G::selectedCharacterIndex != G::lastUnlockedCharacterIndex) {
        G::playLoadingDepart = true;
        LoadSceneWithLoading("CharacterSelect");
        return;
    }
    const int k = G::selectedCharacterIndex;
    // With k = 1 slot 2 becomes "bugi", and the list then begins "ja,ja,bugi,nein". The limit of 8
    // keeps k + 1 within the names SlotName knows. For k = 9 a list of ten has no next slot, so
    // nothing is unlocked or stored.
    if (k >= 0 && k <= 8 && k + 1 < static_cast<int>(G::characterLocks.size()))
        G::characterLocks[static_cast<std::size_t>(k + 1)] = OrchidGlobalVariables::SlotName(k + 1);
    if (k + 1 < static_cast<int>(G::characterLocks.size())) {
        G::lastUnlockedCharacterIndex = k + 1;
        std::string joined;
        // Joined with bare commas, the form ReadCharacterLocks splits again. The first entry gets
        // no comma before it, since that would read back as an extra empty entry and shift the
        // others.
        for (std::size_t i = 0; i < G::characterLocks.size(); ++i) joined += (i ? "," : "") + G::characterLocks[i];
        engine::PlayerPrefs::SetString(OrchidGlobalVariables::kCharacterKey, joined);
        engine::PlayerPrefs::Save();
        G::playCharacterUnlockAnimation = true;
    }
    G::playLoadingDepart = true;
    LoadSceneWithLoading("CharacterSelect");
}

void OrchidMenuManager::PlayButtonPressed() {
    // Clearing the flag keeps the next Awake from playing the departing curtain.
    OrchidGlobalVariables::playLoadingDepart = false;
    SetCurtainBlocks(true);
}

void OrchidMenuManager::PlayButtonClickSound() { OrchidSoundManager::PlaySound("ButtonClick"); }

void OrchidMenuManager::Awake() {
    if (loadingHolder && OrchidGlobalVariables::playLoadingDepart) StartCoroutine(Arrive());
}

engine::Routine OrchidMenuManager::Arrive() {
    PlayCurtain("LoadingDeparting");
    co_await engine::WaitForSeconds{1.0f};
    // While an unlock animation is pending the curtain keeps blocking touches, so the player
    // cannot tap through it.
    if (!OrchidGlobalVariables::playCharacterUnlockAnimation) SetCurtainBlocks(false);
}

void OrchidMenuManager::Start() {
    for (auto& o : disabledObjects)
        if (engine::GameObject* go = o.get()) go->SetActive(false);
    // A flag left set would make ShowPopUpMenu refuse the first ordinary popup.
    popupOpened = popupFullyOpened = false;
}

}  // namespace DentistGame
