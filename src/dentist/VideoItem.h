#pragma once
// A tool that stays locked until the player has watched a rewarded video for it once. A tap on
// the locked tool asks whether to watch one (the scene's WatchVideoDialog; a scene without one
// asks for the video at once); only one that pays out unlocks it, and the unlock is kept
// in the preferences ("Tool" + its number = "Raspakovka"), so the tool is open in every later
// treatment and after a restart.
#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/ui/EventData.h"

namespace DentistGame {

class VideoItem : public engine::Behaviour, public engine::IPointerDownHandler {
public:
    static constexpr const char* kUnlocked = "Raspakovka";
    static std::string PreferenceKey(int toolIndex) { return "Tool" + std::to_string(toolIndex); }
    static bool IsUnlocked(int toolIndex);

    int toolIndex = 0;
    bool canClickOnVideoItem = true;
    engine::ObjectRef<engine::GameObject> videoItemLockedImage;

    // At placement: a tool unlocked before opens at once; any other stays locked (its tool and
    // drag behaviours off, the lock showing).
    void ApplyStoredUnlock();
    void UnlockVideoItem();
    void OnPointerDown(engine::PointerEventData& data) override;
    // Asks for the rewarded video that unlocks tool `index` (`tool` when it is still there; a
    // treatment that ended meanwhile keeps the reward for the next one).
    static void PlayUnlockVideo(engine::ObjectRef<VideoItem> tool, int index);

private:
    engine::Routine ClickCooldown();
};

}  // namespace DentistGame
