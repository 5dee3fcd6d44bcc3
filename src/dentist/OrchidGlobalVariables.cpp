#include "dentist/OrchidGlobalVariables.h"

#include <sstream>

#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

namespace DentistGame {

const char* OrchidGlobalVariables::SlotName(int slot) {
    static const char* const kNames[] = {"", "sugi", "bugi", "botko", "smotko", "tatko", "ratko", "bulatko", "bekrim", "gazmen"};
    return slot >= 1 && slot <= 9 ? kNames[slot] : "";
}

void OrchidGlobalVariables::Initialise() {
    playCharacterUnlockAnimation = false;
    playLoadingDepart = false;
    // One finger at a time: the event system follows the mouse or the first finger only.
    using engine::PlayerPrefs;
    if (PlayerPrefs::HasKey(kCharacterKey)) {
        characterLocks.clear();
        std::stringstream in(PlayerPrefs::GetString(kCharacterKey));
        for (std::string part; std::getline(in, part, ',');) characterLocks.push_back(part);
        for (std::size_t i = 0; i < characterLocks.size(); ++i) {
            if (characterLocks[i] == "nein") {
                engine::Log::Debug("nein " + std::to_string(i));
                lastUnlockedCharacterIndex = static_cast<int>(i) - 1;
                break;
            }
        }
    } else {
        PlayerPrefs::SetString(kCharacterKey, kDefaultLocks);
        characterLocks.clear();
        std::stringstream in(kDefaultLocks);
        for (std::string part; std::getline(in, part, ',');) characterLocks.push_back(part);
        lastUnlockedCharacterIndex = 0;
    }
    selectedCharacterIndex = 0;
    watchingVideoForPotion = false;
    watchingVideoForToolUnlock = false;
    s_QuitGame = false;
}

void OrchidGlobalVariables::Awake() {
    Initialise();
    globalVariables = this;
}

void OrchidGlobalVariables::OnDestroy() {
    if (globalVariables == this) globalVariables = nullptr;
}

}  // namespace DentistGame
