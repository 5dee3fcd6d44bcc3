/*
 * Builds the vertex list of a primitive on the CPU. BuildPrimitiveMesh picks a shape function,
 * which feeds corners to a Soup together with a point on the inner side of the surface. From that
 * point the Soup derives the flat normal and the winding, so the shape functions need not care
 * which way round they list corners.
 */
#include "platform/backends/sdl/PrimitiveMesh.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 12;  // around the round primitives: low-poly on purpose

class Soup {
public:
    // Adds a triangle facing away from `inside`, whatever order the corners come in.
    void Tri(glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec3& inside) {
        glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        // Leaving before the division keeps a zero length from filling the normal with NaN.
        if (len < 1e-9f) return;  // a degenerate sliver at a pole
        n /= len;
        // The normal must point from `inside` towards the triangle's centre. If it doesn't,
        // swapping two corners reverses the winding, and the normal is negated to match.
        if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) {
            std::swap(b, c);
            n = -n;
        }
        v.push_back({a, n});
        v.push_back({b, n});
        v.push_back({c, n});
    }
    void Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
              const glm::vec3& inside) {
        // Splits along the a-c diagonal, so the corners must follow the outline, in either
        // direction; a crossed order would give overlapping triangles.
        Tri(a, b, c, inside);
        Tri(a, c, d, inside);
    }
    std::vector<MeshVertex> v;
};

glm::vec3 Ring(int i, float radius, float y) {
    // With 12 segments each step is 30 degrees; i = 3 lands on +Z. Callers pass i + 1 up to
    // kSegments, which comes back to the start and closes the ring.
    const float a = 2.0f * kPi * static_cast<float>(i) / kSegments;
    return {radius * std::cos(a), y, radius * std::sin(a)};
}

void Box(Soup& s) {
    const glm::vec3 o(0.0f);
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-h, h}) {
            // The two axes that span the face: for axis 1 (y) they are 2 (z) and 0 (x).
            const int u = (axis + 1) % 3, w = (axis + 2) % 3;
            glm::vec3 c[4];
            const float du[4] = {-h, h, h, -h}, dw[4] = {-h, -h, h, h};
            for (int k = 0; k < 4; ++k) {
                c[k][axis] = side;
                c[k][u] = du[k];
                c[k][w] = dw[k];
            }
            s.Quad(c[0], c[1], c[2], c[3], o);
        }
    }
}

void Plane(Soup& s) {
    const float h = 0.5f;
    // The inner point lies below the square, which is what turns its normal to +Y.
    s.Quad({-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}, {0, -1, 0});
}

void Cylinder(Soup& s) {
    const float r = 0.5f;
    for (int i = 0; i < kSegments; ++i) {
        const glm::vec3 a0 = Ring(i, r, -1), a1 = Ring(i + 1, r, -1);
        const glm::vec3 b0 = Ring(i, r, 1), b1 = Ring(i + 1, r, 1);
        s.Quad(a0, a1, b1, b0, {0, 0, 0});
        // The caps are fans around the axis. Each slice adds four triangles, 48 in all or 144
        // vertices.
        s.Tri({0, 1, 0}, b0, b1, {0, 0, 0});
        s.Tri({0, -1, 0}, a0, a1, {0, 0, 0});
    }
}

// Rings of a sphere of `radius` around `centre` from latitude `lat0` to `lat1` (radians, -pi/2 at
// the bottom), `rings` bands.
void SphereBand(Soup& s, const glm::vec3& centre, float radius, float lat0, float lat1, int rings) {
    auto point = [&](int seg, float lat) {
        const float a = 2.0f * kPi * static_cast<float>(seg) / kSegments;
        return centre + radius * glm::vec3(std::cos(lat) * std::cos(a), std::sin(lat), std::cos(lat) * std::sin(a));
    };
    for (int k = 0; k < rings; ++k) {
        // Bands split the latitude range evenly: the full sphere's 8 bands are 22.5 degrees each.
        const float la = lat0 + (lat1 - lat0) * static_cast<float>(k) / rings;
        const float lb = lat0 + (lat1 - lat0) * static_cast<float>(k + 1) / rings;
        for (int i = 0; i < kSegments; ++i)
            s.Quad(point(i, la), point(i + 1, la), point(i + 1, lb), point(i, lb), centre);
    }
}

void Sphere(Soup& s) { SphereBand(s, {0, 0, 0}, 0.5f, -kPi / 2, kPi / 2, 8); }

void Capsule(Soup& s) {
    const float r = 0.5f;
    for (int i = 0; i < kSegments; ++i)
        s.Quad(Ring(i, r, -0.5f), Ring(i + 1, r, -0.5f), Ring(i + 1, r, 0.5f), Ring(i, r, 0.5f), {0, 0, 0});
    // Each half sphere starts at the rim of the straight part, so 0.5 + 0.5 puts the top at y = 1.
    SphereBand(s, {0, 0.5f, 0}, r, 0, kPi / 2, 3);
    SphereBand(s, {0, -0.5f, 0}, r, -kPi / 2, 0, 3);
}

}  // namespace

std::vector<MeshVertex> BuildPrimitiveMesh(Primitive primitive) {
    Soup s;
    switch (primitive) {
        case Primitive::Box: Box(s); break;
        case Primitive::Cylinder: Cylinder(s); break;
        case Primitive::Capsule: Capsule(s); break;
        case Primitive::Plane: Plane(s); break;
        case Primitive::Sphere: Sphere(s); break;
    }
    // A member is not moved implicitly on return; without std::move the whole list would be
    // copied.
    return std::move(s.v);
}

}  // namespace engine
