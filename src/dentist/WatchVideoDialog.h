#pragma once
// The question a locked tool's tap asks: watch a short video to unlock the tool for good? "Watch"
// plays a rewarded video and unlocks the tool that asked only when the video pays out; "Not now",
// or a video closed early, leaves it locked. With no video ready the player is told so (the popup
// "VideoNotAvailable") and a video is asked for, so a later tap may find one.
//
// Both popups are the menu manager's video popups: they show even over another popup.
#include "platform/Component.h"
#include "platform/GameObject.h"

namespace engine {
class Button;
}

namespace DentistGame {

class VideoItem;

class WatchVideoDialog : public engine::Behaviour {
public:
    // The scene's dialog (published when wired: it may be hidden before it wakes).
    static WatchVideoDialog* instance() { return s_Instance.get(); }

    engine::ObjectRef<engine::Button> watchBtn, notNowBtn;
    engine::ObjectRef<engine::GameObject> notAvailable;
    engine::ObjectRef<engine::Button> notAvailableOkBtn;

    // Shows the dialog for `tool`, which its Watch button would unlock.
    void Offer(VideoItem& tool);
    void Watch();
    void Decline();
    // The tool the open dialog is for (none once it went or was answered).
    VideoItem* pending() const { return m_Tool.get(); }
    // Whether a rewarded video would show now.
    static bool VideoReady();

    // Hides both popups and binds the buttons (once they are set).
    void Wire();
    void OnDestroy() override;

private:
    void Close(engine::GameObject* popup);
    static inline engine::ObjectRef<WatchVideoDialog> s_Instance;
    engine::ObjectRef<VideoItem> m_Tool;
    int m_ToolIndex = -1;
};

}  // namespace DentistGame
