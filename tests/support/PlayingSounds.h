#pragma once
// The names of the sounds the game's sound controller is playing now (tests of screens that
// play their sounds through the framework's sound manager).
#include <algorithm>
#include <string>
#include <vector>

#include "framework/SoundManager.h"
#include "platform/AudioManager.h"

namespace testing_support {

inline std::vector<std::string> PlayingSounds() {
    std::vector<std::string> names;
    if (SoundManager* sm = SoundManager::Current())
        if (engine::AudioController* c = sm->controller())
            for (engine::AudioObject* o : c->Playing()) names.push_back(o->itemName());
    return names;
}

inline bool IsPlaying(const std::string& name) {
    const std::vector<std::string> names = PlayingSounds();
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace testing_support
