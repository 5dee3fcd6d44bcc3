#pragma once
// The dentist screen's menus and popups (one popup at a time), the generic message popup, the
// loading curtain of the dentist screens and their home, next-patient and play buttons. Showing a
// popup tells the treatment that the popup's detail is open (false), hiding it that it is done
// (true), for the popups that belong to an item.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"

namespace engine {
class CanvasGroup;
}

namespace DentistGame {

class Menu;

class OrchidMenuManager : public engine::Behaviour {
public:
    std::string sceneName = "Level";
    Menu* currentMenu() const { return m_CurrentMenu.get(); }
    Menu* currentPopUpMenu() const { return m_CurrentPopUpMenu.get(); }
    std::vector<engine::ObjectRef<engine::GameObject>> disabledObjects;
    bool popupOpened = false;
    bool popupFullyOpened = false;
    engine::ObjectRef<engine::CanvasGroup> loadingHolder;
    engine::ObjectRef<engine::GameObject> hammersPopup, thermometersPopup, colorsPopup, stickersPopup;
    engine::ObjectRef<engine::GameObject> breathParticle;

    void ShowPopUpMenu(engine::GameObject* menu);
    void ClosePopUpMenu(engine::GameObject* menu);
    void ShowMenu(engine::GameObject* menu);
    void ShowGameScene();
    void CloseMenu(engine::GameObject* menu);
    void EnableObject(engine::GameObject* obj);
    void DisableObject(engine::GameObject* obj);
    void ShowMessage(const std::string& text);
    void ShowPopUpMessage(const std::string& title, const std::string& text);
    void ShowPopUpDialog(const std::string& title, const std::string& text) { ShowPopUpMessage(title, text); }
    void ShowPopUpMessageTitleText(const std::string& title);
    void ShowPopUpDialogTitleText(const std::string& title) { ShowPopUpMessageTitleText(title); }
    void ShowPopUpMessageCustomMessageText(const std::string& text);
    void ShowPopUpDialogCustomMessageText(const std::string& text) { ShowPopUpMessageCustomMessageText(text); }
    void LoadSceneWithLoading(const std::string& name);
    void LoadScene(const std::string& name);
    void LoadSceneAsync(const std::string& name) { LoadScene(name); }

    void HomeButtonPressed();
    void GoToNextPatient();
    void NextPatientPressed();
    void PlayButtonPressed();
    void PlayButtonClickSound();

    // The treatment screen's popup (name) -> the item it belongs to, or -1.
    static int ItemOfPopup(std::string_view name);

    void Awake() override;
    void Start() override;

private:
    engine::Routine OpenWait();
    engine::Routine HidePopUp(engine::ObjectRef<engine::GameObject> menu);
    engine::Routine Curtain(std::string name);
    engine::Routine Arrive();
    void ReportDetail(engine::GameObject* menu, bool state);
    void SetCurtainBlocks(bool blocks);
    // The curtain blocks touches and plays its arriving or departing state.
    void PlayCurtain(std::string_view state);

    engine::ObjectRef<Menu> m_CurrentMenu;
    engine::ObjectRef<Menu> m_CurrentPopUpMenu;
};

}  // namespace DentistGame
