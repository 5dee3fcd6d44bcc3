/*
 * Advances a walker toward its target by one frame's step and tests sight, comparing squared
 * distances so that a root is needed only for a partial step.
 */
#include "avatars/AvatarMoveStep.h"

#include <cmath>

void AvatarMoveStep::DO(const glm::vec3& currentPosition, const glm::vec3& targetPosition, float deltaTime,
                        float moveSpeed, glm::vec3& outPosition, bool& arrive) {
    const float maxStep = moveSpeed * deltaTime;
    const glm::vec3 d = targetPosition - currentPosition;
    const float s = d.x * d.x + d.y * d.y + d.z * d.z;
    // Zero distance would divide by zero below. The sign check is needed because squaring makes a
    // budget of -1 look like 1.
    if (s == 0.0f || (maxStep >= 0.0f && s <= maxStep * maxStep)) {
        outPosition = targetPosition;
    } else {
        outPosition = currentPosition + d / std::sqrt(s) * maxStep;
    }
    const glm::vec3 left = targetPosition - outPosition;
    // Squared form of 0.1 units, measured after the move.
    arrive = left.x * left.x + left.y * left.y + left.z * left.z <= 0.01f;
}

void AvatarMoveStep::DOInSight(const glm::vec3& playerPosition, const glm::vec3& currentPosition,
                               float playerSightDistance, bool& inSight) {
    const glm::vec3 d = playerPosition - currentPosition;
    inSight = playerSightDistance >= d.x * d.x + d.y * d.y + d.z * d.z;
}
