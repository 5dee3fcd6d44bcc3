#pragma once
// What the 3D renderer draws: a flat-shaded low-poly primitive with a colour, on a scene object.
// The object's transform places and scales it; switching the renderer off hides it.
//
// Sizes at scale 1: the box and the sphere fill the unit cube around the object's origin; the
// cylinder and the capsule are 1 across and 2 tall; the plane is the 1 x 1 square on XZ, facing +Y
// (seen from above only).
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

    // Every enabled renderer on an active object, in the order they were enabled.
    static const std::vector<MeshRenderer*>& All();
    void OnEnable() override;
    void OnDisable() override;

private:
    static void Compact();
    int m_RegistryIndex = -1;  // place in the registry while enabled
};

}  // namespace engine
