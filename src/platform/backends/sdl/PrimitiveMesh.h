#pragma once
// Triangle soups of the low-poly primitives, flat shaded: every triangle carries its own face
// normal, so facets read clearly from the top-down camera without any texture.
//
// Sizes (in the object's local space, before its scale): the box and the sphere fill the unit
// cube around the origin; the cylinder and the capsule are 1 across and 2 tall (y from -1 to 1);
// the plane is the 1 x 1 square on XZ facing +Y. Triangles wind counter-clockwise seen from
// outside in a right-handed sense; the renderer accounts for the mirrored view.
#include <vector>

#include <glm/glm.hpp>

#include "platform/MeshRenderer.h"

namespace engine {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

// Three vertices per triangle.
std::vector<MeshVertex> BuildPrimitiveMesh(Primitive primitive);

}  // namespace engine
