#pragma once
// The character-selection screen: which characters show a lock, and the choice of one.
//
// Each entry of `listOfLevels` is a character's button; its parent holds the character's animator
// ("CharacterSelected", "CharacterLocked") and the lock marks "LockImage" and "LockImage/Klapa".
// A character is locked while its entry of the unlock list says so
// (OrchidGlobalVariables::IsCharacterUnlocked): the screen and the unlock after a treatment read
// the list the same way. Choosing an unlocked character stores it, stops the screen taking
// touches, and after a short pause runs the loading curtain and hands the choice on
// (`onCharacterChosen`), which starts the treatment with that patient.
#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"

namespace engine {
class GraphicRaycaster;
}

namespace DentistGame {

class OrchidMenuManager;
class ScrollRectSnapController;

class LevelSelectManager : public engine::Behaviour {
public:
    // Characters above this index only record the choice (there is no screen for them).
    static constexpr int kLastChoosable = 7;
    // Seconds from the choice to the curtain, and the curtain's own length.
    static constexpr float kChoicePause = 1.2f;
    static constexpr float kCurtainLength = 2.0f;

    std::vector<engine::ObjectRef<engine::GameObject>> listOfLevels;
    engine::ObjectRef<engine::GameObject> homeButton;
    engine::ObjectRef<engine::GameObject> soundButton;
    std::vector<engine::ObjectRef<engine::GameObject>> particles;
    // The screen's menu manager (the curtain) and the pointer's way into the screen.
    engine::ObjectRef<OrchidMenuManager> menuManager;
    engine::ObjectRef<engine::GraphicRaycaster> raycaster;
    // The carousel, opened standing on the newest open character: the one a person most likely
    // wants next, and the one whose padlock comes off in view after an unlock.
    engine::ObjectRef<ScrollRectSnapController> carousel;
    // Called with the character once the curtain is down.
    std::function<void(int)> onCharacterChosen;
    // The panel a finished treatment brings up, and what its next-patient button leads to once the
    // curtain is down (the screen shown afresh, with the next character unlocked).
    engine::ObjectRef<engine::GameObject> nextPatientPanel;
    std::function<void()> onNextPatient;

    static LevelSelectManager* lsm() { return s_Lsm.get(); }

    void SelectCharacter(int index);
    // Shows or hides each character's lock marks as the unlock list says now.
    void RefreshLocks();
    // Whether a choice is under way (the screen takes no more touches).
    bool choosing() const { return m_Choosing; }
    void ShowNextPatientPanel();
    // The panel's button: the unlock after a treatment with the newest character, then the curtain.
    void NextPatient();

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine Chosen(int index);
    engine::Routine AfterNextPatient();
    // A character unlocked by the last treatment loses its lock in view once the curtain lifts.
    engine::Routine PlayUnlock(int index);
    void ShowLock(int index, bool shown);
    engine::GameObject* CharacterOf(int index) const;

    // A reference that knows when its object has gone (a world reset frees it without a word).
    static inline engine::ObjectRef<LevelSelectManager> s_Lsm;
    bool m_Choosing = false;
};

// A character cell's lock: 1 and 2 are the two locked kinds, 0 unlocked.
class CharacterLock : public engine::Behaviour {
public:
    int lockType = 0;
    int lockIndex = 0;
    void UnlockCharacter();
    void CharacterClicked() {}
};

}  // namespace DentistGame
