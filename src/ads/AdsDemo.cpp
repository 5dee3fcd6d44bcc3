/*
 * Polls every frame but acts only in Scene_Game and when the next turn is due. Each turn requests
 * a rewarded video until one succeeds, then interstitials.
 */
#include "ads/AdsDemo.h"

#include "ads/AdsManager.h"
#include "ads/WrenAdsManager.h"
#include "framework/TipManager.h"
#include "platform/Scene.h"
#include "platform/Time.h"

void AdsDemo::Update() {
    if (engine::SceneManager::GetActiveScene().name() != "Scene_Game") return;
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    // Negative means not yet scheduled: first seen at 10 s, the first request comes at 12 and the
    // next at 17.
    if (m_NextAt < 0) m_NextAt = now + 2.0;
    if (now < m_NextAt || m_Waiting) return;
    m_NextAt = now + kEvery;
    WrenAdsManager* ads = WrenAdsManager::GetInstance();
    if (!ads) return;
    if (m_Rewarded) {
        ads->ShowInterAds();
        return;
    }
    AdsManager* video = AdsManager::GetInstance();
    if (!video) return;
    // With no video ready neither callback comes (the player gets a tip): try again at the next turn.
    m_Waiting = engine::AdNetwork::Current().IsReady(engine::AdFormat::rewarded, ads->m_VideoKey);
    // m_Waiting is set before this call, so a callback run inside it can still clear it.
    video->PlayVideo(
        [this] {
            m_Waiting = false;
            m_Rewarded = true;
            Wren::TipManager::Show({560, 64}, kRewardTip);
        },
        [this] { m_Waiting = false; });
}
