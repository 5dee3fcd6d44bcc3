/*
 * Keeps a stack of pooled buckets as a list of references, bottom first, where the index gives the
 * height. Reload adds at the end and Unload takes from the end. A bucket leaves the list before
 * its flight starts, so bucketNum() falls at once while the object returns to the pool later.
 */
#include "avatars/CarryBuketLogic.h"

#include <algorithm>
#include <string>

#include "data/GameSettings.h"
#include "framework/Pool.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/Tween.h"

using engine::Ease;
using engine::GameObject;
using engine::ObjectRef;
using engine::Tweens;

void CarryBuketLogic::Reload(engine::Transform* layer) {
    const RestroomData& data = GameSettings::GetInstance().restroomData;
    if (data.carryNum <= 0) return;
    // Buckets that were given back by someone else (their pool went) no longer count.
    m_Buckets.erase(std::remove_if(m_Buckets.begin(), m_Buckets.end(), [](const auto& b) { return !b; }),
                    m_Buckets.end());
    // The new buckets start above those still held: with 2 held and a height of 0.3, the first new
    // one sits at 0.6.
    const int base = bucketNum();
    for (int k = 0; k < data.carryNum; ++k) {
        GameObject* go = Pool::Spawn(kBucketID, kBucketPool, layer);
        if (!go) return;  // the pool said why
        engine::Transform* t = go->transform();
        t->set_localPosition({0.0f, static_cast<float>(base + k) * data.bucketHeight, 0.0f});
        t->set_localEulerAngles({0.0f, -90.0f, 0.0f});
        t->set_localScale(glm::vec3(0.0f));
        // A pooled bucket may still have a tween from its last use, which would fight the pop-in.
        Tweens::Kill(t);
        Tweens::Scale(t, kCarriedScale, kPopTime).SetEase(Ease::outBounce).SetDelay(kPopStagger * static_cast<float>(k));
        m_Buckets.emplace_back(go);
    }
}

void CarryBuketLogic::Unload(int num) {
    if (num <= 0) return;
    if (engine::Log::Writes(engine::LogLevel::debug)) engine::Log::Debug("卸载桶数：" + std::to_string(num));
    // Keeps the loop from calling back() on an empty list.
    num = std::min(num, bucketNum());
    for (int i = 0; i < num; ++i) {
        const float d = kPopStagger * static_cast<float>(i);
        ObjectRef<GameObject> ref = m_Buckets.back();
        m_Buckets.pop_back();
        GameObject* go = ref.get();
        if (!go) continue;
        engine::Transform* t = go->transform();
        Tweens::Kill(t);
        Tweens::LocalMoveY(t, t->localPosition().y + kFlyHeight, kFlyTime)
            .SetEase(Ease::inBack)
            .SetDelay(d)
            .OnComplete([ref] {
                if (GameObject* g = ref.get()) Pool::Remove(g);
            });
        // Delay 0.1 plus shrink 0.15 equals the flight's 0.25, so both tweens end together.
        Tweens::Scale(t, 0.0f, kShrinkTime).SetEase(Ease::inBounce).SetDelay(d + kShrinkDelay);
    }
    Restack();
}

void CarryBuketLogic::Clear() {
    for (auto& ref : m_Buckets)
        if (GameObject* go = ref.get()) {
            // Stops a pop-in still running before the pool takes the bucket. Buckets already
            // flying off are no longer in the list and finish by themselves.
            Tweens::Kill(go->transform());
            Pool::Remove(go);
        }
    m_Buckets.clear();
}

void CarryBuketLogic::Restack() {
    const float h = GameSettings::GetInstance().restroomData.bucketHeight;
    for (std::size_t k = 0; k < m_Buckets.size(); ++k)
        if (GameObject* go = m_Buckets[k].get()) go->transform()->set_localPosition({0.0f, static_cast<float>(k) * h, 0.0f});
}
