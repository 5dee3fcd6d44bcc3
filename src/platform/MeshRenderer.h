#pragma once
// What the 3D renderer draws: a flat-shaded low-poly primitive with a colour, on a scene object.
// The object's transform places and scales it; switching the renderer off hides it.
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"

namespace engine {

enum class Primitive { Box, Cylinder, Capsule, Plane, Sphere };

class MeshRenderer : public Behaviour {
public:
    MeshRenderer() = default;
    MeshRenderer(Primitive p, const glm::vec4& c) : primitive(p), color(c) {}

    Primitive primitive = Primitive::Box;
    glm::vec4 color{1.0f};  // alpha below 1 draws blended

    // Every enabled renderer on an active object, in creation order.
    static const std::vector<MeshRenderer*>& All();
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
