#pragma once
// A stack of buckets on a carrying point: Reload spawns the settings' `carryNum` buckets ("Bucket"
// from pool "Game") one above the other, popping in from the bottom; Unload takes buckets off the
// top, each flying up and shrinking before it goes back to the pool, and closes the stack up.
#include <vector>

#include "platform/GameObject.h"

namespace engine {
class Transform;
}

class CarryBuketLogic {
public:
    static constexpr const char* kBucketID = "Bucket";
    static constexpr const char* kBucketPool = "Game";

    int bucketNum() const { return static_cast<int>(m_Buckets.size()); }
    // Bottom first.
    const std::vector<engine::ObjectRef<engine::GameObject>>& buckets() const { return m_Buckets; }

    // Adds `carryNum` buckets under `layer`; nothing when `carryNum` is 0 or less. A stack that
    // still holds buckets grows on top of them.
    void Reload(engine::Transform* layer);
    // Takes `num` buckets (at most all) off the top; nothing, not even a log line, for 0 or less.
    void Unload(int num);
    // Gives every bucket back at once (the carrier goes away).
    void Clear();

    // Pop-in and flight timings.
    static constexpr float kPopTime = 0.25f;
    static constexpr float kPopStagger = 0.1f;
    static constexpr float kFlyHeight = 1.5f;
    static constexpr float kFlyTime = 0.25f;
    static constexpr float kShrinkDelay = 0.1f;
    static constexpr float kShrinkTime = 0.15f;
    static constexpr float kCarriedScale = 2.0f;

private:
    void Restack();
    std::vector<engine::ObjectRef<engine::GameObject>> m_Buckets;
};
