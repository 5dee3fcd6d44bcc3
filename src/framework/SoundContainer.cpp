/*
 * Passes its clips to the current sound manager on waking and destroys its object afterwards, even
 * when there is no manager.
 */
#include "framework/SoundContainer.h"

#include "framework/SoundManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace Wren {

void SoundContainer::Awake() {
    if (SoundManager* sm = SoundManager::Current()) {
        // Empty slots are skipped here, so they do not raise AddSound's warning about a missing
        // clip.
        for (const engine::AudioClipPtr& clip : effectClips)
            if (clip) sm->AddSound(clip->name(), clip, false);
        for (const engine::AudioClipPtr& clip : musicClips)
            if (clip) sm->AddSound(clip->name(), clip, true);
    } else {
        engine::Log::Warning("SoundContainer: no sound manager; the clips of \"" + gameObject()->name() +
                             "\" are not registered");
    }
    engine::GameObject::Destroy(gameObject());
}

}  // namespace Wren
