#pragma once
// What the hospital needs of a character it sends somewhere: along explicit points (inside a
// queue) or by the path finder (across the hospital), and a report when it gets there.
#include <glm/vec3.hpp>

#include <vector>

#include "avatars/AvatarEvent.h"

class IAvatarMove {
public:
    virtual ~IAvatarMove() = default;
    // Appends one point to the points still to walk.
    virtual void MoveTo(const glm::vec3& position) = 0;
    // Walks these points, first point next; an empty list changes nothing.
    virtual void MoveTo(const std::vector<glm::vec3>& line) = 0;
    virtual void MoveToByAI(const glm::vec3& position) = 0;
    virtual AvatarEvent& onArrive() = 0;
    virtual bool isAIMove() const = 0;
};
