#pragma once
// The camera that trails the player. The hospital's camera publishes itself here while it exists;
// the player asks it to follow every frame it moves, without knowing which camera that is.
#include <glm/glm.hpp>

namespace engine {
class Transform;
}

class IFollowCamera {
public:
    virtual ~IFollowCamera() = default;

    // Trails `target` from `distance` at local Euler `angle` degrees; with `useAnimation` the
    // camera glides there over `activeTime`, otherwise it jumps.
    virtual void Follow(engine::Transform* target, const glm::vec3& distance, const glm::vec3& angle,
                        float activeTime, bool useAnimation) = 0;

    // The camera following the player now; null when there is none.
    static IFollowCamera* current() { return s_Current; }

protected:
    static void set_current(IFollowCamera* camera) { s_Current = camera; }
    static void clear_current(IFollowCamera* camera) {
        if (s_Current == camera) s_Current = nullptr;
    }

private:
    static inline IFollowCamera* s_Current = nullptr;
};
