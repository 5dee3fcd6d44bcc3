#pragma once
// The two small steps every walking character runs each frame: a straight walk toward a point and
// the test whether the player is near enough to see it. Pure functions on values, so that a
// thousand characters cost a few multiplications each and nothing is allocated.
#include <glm/vec3.hpp>

class AvatarMoveStep {
public:
    // Moves from `currentPosition` straight toward `targetPosition` by at most moveSpeed x deltaTime
    // (all three axes). `arrive` is true when the result lies within 0.1 units of the target.
    // A negative step budget walks away from the target by that much, unless already on it.
    static void DO(const glm::vec3& currentPosition, const glm::vec3& targetPosition, float deltaTime,
                   float moveSpeed, glm::vec3& outPosition, bool& arrive);

    // `playerSightDistance` is the square of the sight distance; the comparison includes the limit.
    static void DOInSight(const glm::vec3& playerPosition, const glm::vec3& currentPosition,
                          float playerSightDistance, bool& inSight);
};
