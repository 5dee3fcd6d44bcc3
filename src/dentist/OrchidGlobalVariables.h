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

    void Awake() override;
    void OnDestroy() override;

private:
    static inline bool s_QuitGame = false;
};

}  // namespace DentistGame
