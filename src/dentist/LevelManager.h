#pragma once
// One dental treatment in "Scene_Dentist". On "StartDentist" it draws a patient and one complaint,
// lays out that complaint's tools in the item bar and removes every other tool group; the player
// opens the mouth and works with the tools until every record of the treatment is done, and the
// treatment then closes, tells the hospital over the bus and goes back behind the loading screen.
// It also owns the phase counters the tools advance, the done records, the clock and the layout.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "framework/MessageSystem.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"

namespace engine {
class Animator;
class CanvasGroup;
class EventSystem;
}  // namespace engine

namespace DentistGame {

class OrchidMenuManager;

class LevelManager : public engine::Behaviour {
public:
    static constexpr int T_ToothFilling = 26;
    static constexpr int T_PullOutTooth = 3;
    static constexpr int T_CorrectTooth = 13;
    static constexpr int T_MatterTooth = 4;
    static constexpr int T_BrushTooth = 0;
    static constexpr int T_BadBreath = 10;
    static constexpr int T_StoneTooth = 1;
    static constexpr int T_XRay = 9;
    static constexpr int T_Pustule = 20;
    static constexpr int T_Window = 24;

    struct ProjectDoneProperty {
        std::map<std::string, bool> detail;
        bool isDone = false;
    };

    // The running treatment once it has started; none before and after.
    static LevelManager* levelManager() { return s_LevelManager; }
    // The running treatment's menu manager, or none.
    static OrchidMenuManager* Menus();
    static bool allItemsDone() { return s_AllItemsDone; }
    static void set_allItemsDone(bool v) { s_AllItemsDone = v; }
    // The complaint the next treatment takes instead of a draw (-1: draw), for `--complaint`.
    static int forcedComplaint() { return s_ForcedComplaint; }
    static void set_forcedComplaint(int item) { s_ForcedComplaint = item; }
    // The patient a character-selection screen chose for the next treatment (-1: drawn as the
    // hospital draws it).
    static int chosenCharacter() { return s_ChosenCharacter; }
    static void set_chosenCharacter(int index) { s_ChosenCharacter = index; }

    std::map<int, ProjectDoneProperty> projectData;
    std::vector<int> thisCharacterItemsIndices;
    std::vector<int> itemDependOnThisItemIndices;
    std::vector<int> itemNeedToBeDoneBeforeIndices;
    std::vector<int> phaseQuests;
    std::vector<int> phaseQuestsCompleted;
    int currentPhase = 0;
    int numberOfPhases = 0;
    int distanceBetweenPhases = 1280;
    // The complaints a treatment is drawn from (the built ones of the ten).
    std::vector<int> treatmentTable;
    // The complaints whose tools leave water in the mouth for the water side tool (the content's):
    // their treatments keep that tool although they hold one item.
    std::vector<int> waterItems;

    std::vector<engine::ObjectRef<engine::GameObject>> allItems;  // indexed by item number
    std::vector<engine::ObjectRef<engine::GameObject>> outerItems;
    engine::ObjectRef<engine::GameObject> innerItemsHolder;
    engine::ObjectRef<engine::GameObject> sidetoolsHolder;
    engine::ObjectRef<engine::GameObject> itemsHolder;
    engine::ObjectRef<engine::Animator> itemsHolderAnimator;
    // Builds patient template i under `parent` (the scene's seven patients).
    std::function<engine::GameObject*(int index, engine::Transform* parent)> characters;
    int characterCount = 7;
    engine::ObjectRef<engine::GameObject> characterHolder;
    engine::ObjectRef<engine::Animator> characterAnimator;
    engine::ObjectRef<engine::GameObject> successParticleHolder;
    engine::ObjectRef<engine::GameObject> previousPhaseButton, nextPhaseButton, cameraPhaseButton, nextPatientButton;
    engine::ObjectRef<engine::Animator> phasesAnimator;
    engine::ObjectRef<engine::GameObject> settingsButtonHolder;
    engine::ObjectRef<engine::Animator> handAnimator;
    engine::ObjectRef<engine::GameObject> clockAnimationHolder;
    engine::ObjectRef<engine::GameObject> injuriesHolder;
    engine::ObjectRef<engine::GameObject> waterInMouth;
    engine::ObjectRef<OrchidMenuManager> menuManager;
    engine::ObjectRef<engine::GameObject> showVideoRewardPopup;
    engine::ObjectRef<engine::GameObject> startGameHandClickHolder;
    engine::ObjectRef<engine::GameObject> mainButtonsHolder, throatCloseButton, tutorialHolder, tutorialHolder2;
    engine::ObjectRef<engine::GameObject> m_EventSystem;
    engine::ObjectRef<engine::CanvasGroup> m_MainMask;
    bool toothOneSet = false;
    bool toothTwoSet = false;

    // Reports from the tools and the menu manager.
    void CheckIsDone(int type);
    void SetDetailValue(int type, const std::string& detailName, bool state);
    static void AddPhaseQuestsCompleted();
    bool CheckIfPhaseIsFinished();
    void CameraButtonPhaseClicked();
    void ActivateWaterInMouth();
    void PlayClockAnimation();
    void ActivateInnerItemsMovement();
    void DeactivateInnerItemsMovement();
    void DeactivateOuterItemsMovement();
    void QuitGame();
    // Leaves the treatment: true when it was finished. A second call while leaving is ignored.
    void BackToCore(bool isDone);
    bool leaving() const { return m_Leaving; }
    bool mouthOpen() const { return m_MouthOpen; }

    // On-screen controls.
    void OpenMouth();
    void OpenSettings();
    void CloseSettings();
    void ToggleTurnHandButton();
    void NextPhaseClicked();
    void PreviousPhaseClicked();
    void ShowVideoRewardPopup();
    void ApplyScreenLayout();
    void NextPatientButtonClicked() {}
    void ShowVideo() {}

    // The start of a treatment ("StartDentist").
    void DOStartGame(const MessageArgs* values);
    int SetItemsIndices(int itemsPlaced, const std::vector<glm::vec3>& positions);
    // The quests of the treatment's phase for `item`: one per tool of its group (at least one).
    int QuestsOfGroup(int item) const;

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    engine::Routine PlayMusic();
    engine::Routine OpenMouthRoutine();
    engine::Routine ClockRoutine();
    engine::Routine BackToCoreRoutine(bool isDone);
    void CheckIsDone();
    void RemoveOtherTools(int item);
    // The patient's open or closed mouth.
    void ShowMouth(bool open);
    bool LeavesWater() const;

    static inline LevelManager* s_LevelManager = nullptr;
    static inline bool s_AllItemsDone = false;
    static inline int s_ForcedComplaint = -1;
    static inline int s_ChosenCharacter = -1;
    bool m_Leaving = false;
    bool m_MouthOpen = false;
    bool m_Opening = false;
};

}  // namespace DentistGame
