#pragma once
// A flat picture in the world: a named sprite (or a plain colour) of `size` world units on the
// object's XY plane, centred on the object's position, turned and scaled by its transform.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"

namespace engine {

// An axis-aligned box in world space.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};  // half the size
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
};

class SpriteRenderer : public Behaviour {
public:
    std::string sprite;  // empty: a plain colour
    glm::vec4 color{1.0f};
    glm::vec2 size{1.0f, 1.0f};
    int sortingOrder = 0;

    // The world-space box around the sprite's four corners.
    Bounds bounds() const;

    // Every enabled sprite on an active object, in the order they were enabled.
    static const std::vector<SpriteRenderer*>& All();
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
