#pragma once
// What the dentist screens share for the whole process: the patient of the treatment, the unlock
// list of the patient characters (stored under "Karakteri"), and the loading and video flags. The
// behaviour re-initialises the statics each time the dentist scene creates it.
#include <string>
#include <vector>

#include "platform/Component.h"

namespace DentistGame {

class OrchidGlobalVariables : public engine::Behaviour {
public:
    static constexpr const char* kCharacterKey = "Karakteri";
    static constexpr const char* kDefaultLocks = "ja,ja,nein,nein,nein,nein,nein,nein,nein,nein";
    // The name written into slot k (1..9) when it is unlocked.
    static const char* SlotName(int slot);

    static inline int selectedCharacterIndex = 0;
    static inline int lastUnlockedCharacterIndex = 0;
    static inline std::vector<std::string> characterLocks;
    static inline bool playLoadingDepart = false;
    static inline bool playCharacterUnlockAnimation = false;
    static inline bool watchingVideoForPotion = false;
    static inline bool watchingVideoForToolUnlock = false;
    static inline bool watchingVideoForCharacter = false;
    static inline int videoCharacterIndex = 0;
    static inline OrchidGlobalVariables* globalVariables = nullptr;

    static bool quitGame() { return s_QuitGame; }
    static void set_quitGame(bool v) { s_QuitGame = v; }

    // Reads (or on a fresh install stores) the unlock list and resets the per-treatment flags.
    static void Initialise();
    // Only the unlock list: reads it (storing the default on a fresh install) and finds the newest
    // unlocked character. A stored list of another length is cut or filled with locked slots.
    static void ReadCharacterLocks();
    // The one rule both the selection screen and the unlock after a treatment follow: characters
    // 0 and 1 are always unlocked; any other is unlocked when its entry is anything but "nein"
    // ("ja", or whichever slot name an unlock wrote there). The newest unlocked character is the
    // one before the first locked entry (from 2 on), or the last one when none is locked.
    static bool IsCharacterUnlocked(int index);

    void Awake() override;
    void OnDestroy() override;

private:
    static inline bool s_QuitGame = false;
};

}  // namespace DentistGame
