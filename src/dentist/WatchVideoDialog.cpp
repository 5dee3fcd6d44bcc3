/*
 * Asks whether to watch a video for a locked tool and passes a yes on to VideoItem. Wire must run
 * first, as it registers the dialog and connects the buttons. Offer then stores the tool and its
 * number, and Watch or Decline uses that answer up by setting the number to -1, which marks that
 * no question is open.
 */
#include "dentist/WatchVideoDialog.h"

#include "ads/WrenAdsManager.h"
#include "dentist/LevelManager.h"
#include "dentist/OrchidGlobalVariables.h"
#include "dentist/OrchidMenuManager.h"
#include "dentist/VideoItem.h"
#include "platform/AdNetwork.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"

namespace DentistGame {

void WatchVideoDialog::Wire() {
    s_Instance = this;
    gameObject()->SetActive(false);
    if (engine::GameObject* na = notAvailable.get()) na->SetActive(false);
    // The buttons reach this dialog through a reference: a button outliving it does nothing.
    engine::ObjectRef<WatchVideoDialog> self = this;
    if (engine::Button* b = watchBtn.get()) b->onClick.AddListener([self] {
        if (WatchVideoDialog* d = self.get()) d->Watch();
    });
    if (engine::Button* b = notNowBtn.get()) b->onClick.AddListener([self] {
        if (WatchVideoDialog* d = self.get()) d->Decline();
    });
    if (engine::Button* b = notAvailableOkBtn.get()) b->onClick.AddListener([self] {
        if (WatchVideoDialog* d = self.get()) d->Close(d->notAvailable.get());
    });
}

// The registration is cleared only if it is still this dialog's, so destroying an old one does not
// unregister its successor.
void WatchVideoDialog::OnDestroy() {
    if (s_Instance.get() == this) s_Instance = nullptr;
}

// Ready needs an ads manager, a video key that is not empty, and a network that reports a rewarded
// video for that key.
bool WatchVideoDialog::VideoReady() {
    WrenAdsManager* ads = WrenAdsManager::GetInstance();
    return ads && !ads->m_VideoKey.empty() && engine::AdNetwork::Current().IsReady(engine::AdFormat::rewarded, ads->m_VideoKey);
}

void WatchVideoDialog::Offer(VideoItem& tool) {
    m_Tool = &tool;
    m_ToolIndex = tool.toolIndex;
    if (OrchidMenuManager* menus = LevelManager::Menus()) menus->ShowPopUpMenu(gameObject());
    else gameObject()->SetActive(true);
}

// Null or already hidden popups are ignored. Without a menu manager the popup is simply switched
// off.
void WatchVideoDialog::Close(engine::GameObject* popup) {
    if (!popup || !popup->activeSelf()) return;
    if (OrchidMenuManager* menus = LevelManager::Menus()) menus->ClosePopUpMenu(popup);
    else popup->SetActive(false);
}

void WatchVideoDialog::Decline() {
    if (m_ToolIndex < 0) return;  // answered already (a second tap while it closes)
    m_Tool = nullptr;
    m_ToolIndex = -1;
    OrchidGlobalVariables::watchingVideoForToolUnlock = false;
    Close(gameObject());
}

void WatchVideoDialog::Watch() {
    // Answered already: a second tap while the dialog closes asks for no second video.
    if (m_ToolIndex < 0) return;
    // Tool and number are copied before the members are cleared, since the request below still
    // needs them.
    engine::ObjectRef<VideoItem> tool = m_Tool;
    const int index = m_ToolIndex;
    m_Tool = nullptr;
    m_ToolIndex = -1;
    Close(gameObject());
    if (!VideoReady()) {
        engine::Log::Info("Dentist: no video is ready for tool " + std::to_string(index) + "; it stays locked");
        OrchidGlobalVariables::watchingVideoForToolUnlock = false;
        // The request asks the network for one, so a later tap may find it.
        VideoItem::PlayUnlockVideo(tool, index);
        // The request raises the flag again when there is an ads manager, so it is lowered once
        // more before the player is told that no video is available.
        OrchidGlobalVariables::watchingVideoForToolUnlock = false;
        if (engine::GameObject* na = notAvailable.get()) {
            if (OrchidMenuManager* menus = LevelManager::Menus()) menus->ShowPopUpMenu(na);
            else na->SetActive(true);
        }
        return;
    }
    VideoItem::PlayUnlockVideo(tool, index);
}

}  // namespace DentistGame
