#pragma once
// Whether a model object is near enough to the player to be drawn. Squared distances throughout:
// the sight check runs for every model object every frame.
#include <glm/glm.hpp>

class ModelCheckDistance {
public:
    // inSight: the squared 3D distance is at most `playerSightDistance` (itself the square of the
    // sight distance). Exactly at the sight distance counts as in sight.
    static void DO(const glm::vec3& playerPosition, const glm::vec3& currentPosition, float playerSightDistance,
                   bool& inSight) {
        const glm::vec3 d = playerPosition - currentPosition;
        inSight = playerSightDistance >= d.x * d.x + d.y * d.y + d.z * d.z;
    }
};
