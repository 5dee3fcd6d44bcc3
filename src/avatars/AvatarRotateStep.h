#pragma once
// The turn of a walking character toward the way it walks: a pure function on values.
#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/Transform.h"

class AvatarRotateStep {
public:
    // Turns `rotation` toward `targetQuaternion` by spherical interpolation with the parameter
    // deltaTime x rotateSpeed, clamped to 0..1 (so a long frame lands on the target).
    static void DO(const glm::quat& rotation, const glm::quat& targetQuaternion, float deltaTime, float rotateSpeed,
                   glm::quat& outRotation) {
        outRotation = engine::Slerp(rotation, targetQuaternion, std::clamp(deltaTime * rotateSpeed, 0.0f, 1.0f));
    }
};
