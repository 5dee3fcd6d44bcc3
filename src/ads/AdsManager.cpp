/*
 * Passes video requests and their callbacks on to WrenAdsManager; without one, it logs an error
 * and neither callback runs.
 */
#include "ads/AdsManager.h"

#include "ads/WrenAdsManager.h"
#include "platform/Log.h"

void AdsManager::Awake() { m_Instance = this; }

void AdsManager::OnDestroy() {
    // A later Awake() may have replaced the instance, which must survive.
    if (m_Instance == this) m_Instance = nullptr;
}

void AdsManager::PlayVideo(std::function<void()> onSuccess, std::function<void()> onFail) {
    WrenAdsManager* ads = WrenAdsManager::GetInstance();
    if (!ads) {
        engine::Log::Error("AdsManager: there is no WrenAdsManager to show a video");
        return;
    }
    ads->ShowVideoAds(std::move(onSuccess), std::move(onFail));
}
