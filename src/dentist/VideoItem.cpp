/*
 * Keeps a tool switched off until a rewarded video pays out, and remembers the unlock in the
 * preferences. ApplyStoredUnlock sets the starting state; a tap then goes through the dialog, or
 * straight to PlayUnlockVideo when there is none, and the reward ends in UnlockVideoItem. A shared
 * global flag is up while the question or the video is pending, so each way out has to lower it.
 */
#include "dentist/VideoItem.h"

#include "ads/AdsManager.h"
#include "dentist/HoldItemOverItem.h"
#include "dentist/ItemDragScript.h"
#include "dentist/OrchidGlobalVariables.h"
#include "dentist/WatchVideoDialog.h"
#include "platform/Counters.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"

namespace DentistGame {

bool VideoItem::IsUnlocked(int toolIndex) { return engine::PlayerPrefs::GetString(PreferenceKey(toolIndex)) == kUnlocked; }

void VideoItem::ApplyStoredUnlock() {
    if (IsUnlocked(toolIndex)) {
        // Unlocking destroys this component, so nothing may follow it here.
        UnlockVideoItem();
        return;
    }
    if (auto* hold = gameObject()->GetComponent<HoldItemOverItem>()) hold->set_enabled(false);
    if (auto* drag = gameObject()->GetComponent<ItemDragScript>()) drag->set_enabled(false);
    if (engine::GameObject* lock = videoItemLockedImage.get()) lock->SetActive(true);
}

void VideoItem::UnlockVideoItem() {
    if (engine::GameObject* lock = videoItemLockedImage.get()) lock->SetActive(false);
    if (auto* hold = gameObject()->GetComponent<HoldItemOverItem>()) hold->set_enabled(true);
    if (auto* drag = gameObject()->GetComponent<ItemDragScript>()) drag->set_enabled(true);
    engine::PlayerPrefs::SetString(PreferenceKey(toolIndex), kUnlocked);
    // Written at once: an unlock paid for with a video must survive the game being killed.
    engine::PlayerPrefs::Save();
    // Once open, the tool no longer needs this component, and further taps cannot ask for a video.
    // It goes last because the lines above still use its members.
    engine::GameObject::Destroy(this);
}

void VideoItem::OnPointerDown(engine::PointerEventData&) {
    if (!canClickOnVideoItem) return;
    // Taps are ignored until the cooldown ends 1.4 seconds later, so a double tap makes one offer.
    canClickOnVideoItem = false;
    OrchidGlobalVariables::watchingVideoForToolUnlock = true;
    StartCoroutine(ClickCooldown());
    if (WatchVideoDialog* dialog = WatchVideoDialog::instance()) {
        dialog->Offer(*this);
        return;
    }
    PlayUnlockVideo(this, toolIndex);
}

// Static, with the index passed beside the reference, because the tool may be destroyed before the
// video ends. The index alone is enough to store the unlock.
void VideoItem::PlayUnlockVideo(engine::ObjectRef<VideoItem> self, int index) {
    AdsManager* ads = AdsManager::GetInstance();
    if (!ads) {
        OrchidGlobalVariables::watchingVideoForToolUnlock = false;
        engine::Log::Error("Dentist: no rewarded video can be shown; tool " + std::to_string(index) + " stays locked");
        return;
    }
    OrchidGlobalVariables::watchingVideoForToolUnlock = true;
    // The first callback runs on a paid-out video and the second on one that did not finish. Both
    // lower the flag.
    ads->PlayVideo(
        [self, index] {
            OrchidGlobalVariables::watchingVideoForToolUnlock = false;
            engine::Counters::Add("dentist_tools_unlocked");
            if (VideoItem* v = self.get()) {
                v->UnlockVideoItem();
                return;
            }
            // The treatment ended while the video ran: the reward is kept for the next one.
            engine::PlayerPrefs::SetString(PreferenceKey(index), kUnlocked);
            engine::PlayerPrefs::Save();
        },
        [index] {
            OrchidGlobalVariables::watchingVideoForToolUnlock = false;
            engine::Log::Info("Dentist: the video for tool " + std::to_string(index) + " did not finish; it stays locked");
        });
}

engine::Routine VideoItem::ClickCooldown() {
    co_await engine::WaitForSeconds{1.4f};
    canClickOnVideoItem = true;
}

}  // namespace DentistGame
