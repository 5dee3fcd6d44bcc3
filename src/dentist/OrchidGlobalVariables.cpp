/*
 * Keeps the patients' unlock state as a list of ten words, stored in PlayerPrefs as one
 * comma-separated string. Awake goes through Initialise to ReadCharacterLocks, which fills the
 * static list and derives the newest unlocked index from it with IsCharacterUnlocked. Code that
 * changes an entry later must therefore also update that index and store the string. The lists and
 * flags are static and outlive the behaviour, while globalVariables follows its lifetime.
 */
#include "dentist/OrchidGlobalVariables.h"

#include <sstream>

#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

namespace DentistGame {

const char* OrchidGlobalVariables::SlotName(int slot) {
    static const char* const kNames[] = {"", "sugi", "bugi", "botko", "smotko", "tatko", "ratko", "bulatko", "bekrim", "gazmen"};
    return slot >= 1 && slot <= 9 ? kNames[slot] : "";
}

bool OrchidGlobalVariables::IsCharacterUnlocked(int index) {
    if (index == 0 || index == 1) return true;
    if (index < 0 || index >= static_cast<int>(characterLocks.size())) return false;
    const std::string& e = characterLocks[static_cast<std::size_t>(index)];
    // An empty entry counts as locked, just like an index outside the list.
    return !e.empty() && e != "nein";
}

void OrchidGlobalVariables::ReadCharacterLocks() {
    using engine::PlayerPrefs;
    constexpr std::size_t kSlots = 10;
    const bool stored = PlayerPrefs::HasKey(kCharacterKey);
    if (!stored) PlayerPrefs::SetString(kCharacterKey, kDefaultLocks);
    characterLocks.clear();
    std::stringstream in(stored ? PlayerPrefs::GetString(kCharacterKey) : std::string(kDefaultLocks));
    for (std::string part; std::getline(in, part, ',');) {
        // Spaces around an entry (a list edited by hand) do not make it another word.
        const auto first = part.find_first_not_of(" \t"), last = part.find_last_not_of(" \t");
        characterLocks.push_back(first == std::string::npos ? std::string() : part.substr(first, last - first + 1));
    }
    if (characterLocks.size() != kSlots) {
        if (stored)
            engine::Log::Warning(std::string(kCharacterKey) + ": " + std::to_string(characterLocks.size()) +
                                 " entries instead of 10; the missing ones count as locked");
        // The repair is made in memory; the stored string stays as it was.
        characterLocks.resize(kSlots, "nein");
    }
    // 9 is the answer when no entry is locked. With the default list slot 2 is the first locked
    // one, so the result is 1.
    lastUnlockedCharacterIndex = static_cast<int>(kSlots) - 1;
    for (std::size_t i = 2; i < characterLocks.size(); ++i)
        if (!IsCharacterUnlocked(static_cast<int>(i))) {
            engine::Log::Debug("nein " + std::to_string(i));
            lastUnlockedCharacterIndex = static_cast<int>(i) - 1;
            break;
        }
}

void OrchidGlobalVariables::Initialise() {
    playCharacterUnlockAnimation = false;
    playLoadingDepart = false;
    // One finger at a time: the event system follows the mouse or the first finger only.
    ReadCharacterLocks();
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
    // A newer instance may already have put itself here in Awake, and its pointer must survive.
    if (globalVariables == this) globalVariables = nullptr;
}

}  // namespace DentistGame
