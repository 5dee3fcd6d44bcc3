#pragma once
// The hospital's walkable surface and the path queries on it. Built once when the scene loads from
// the layout's floor rectangles and obstacle boxes; the floor is the plane y = 0, so every point the
// queries hand back lies on that plane.
//
// Queries reuse buffers held by the mesh: once warmed up they do not allocate (the corner list the
// caller passes in only grows when a path is longer than any before). They are not thread-safe.
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

// A walkable floor area, axis-aligned on the XZ plane.
struct NavFloorRect {
    float minX = 0.0f;
    float minZ = 0.0f;
    float maxX = 0.0f;
    float maxZ = 0.0f;
};

// A wall or piece of furniture: a box standing on the floor, blocking its whole footprint.
// The rotation turns the box about +Y like the scene transforms do (glm's right-handed rotation:
// at 90 degrees the box's local +X points along world -Z).
struct NavObstacle {
    float x = 0.0f;
    float z = 0.0f;
    float halfX = 0.0f;
    float halfZ = 0.0f;
    float yawDegrees = 0.0f;
};

struct NavMeshInput {
    std::vector<NavFloorRect> floors;
    std::vector<NavObstacle> obstacles;
    float agentRadius = 0.3f;  // walkers keep this far from walls, furniture and the floor's edge
    float cellSize = 0.1f;     // finer finds narrower gaps, coarser builds faster
};

enum class PathResult {
    failed,    // no mesh, or a point that is not a number: the corner list is left empty
    complete,  // the corners lead to the requested end
    partial,   // the end cannot be reached: the corners lead to the nearest reachable point
};

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(NavMesh&&) noexcept;
    NavMesh& operator=(NavMesh&&) noexcept;
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Replaces the mesh. On failure the mesh stays as it was and `error` (when given) says why.
    bool Build(const NavMeshInput& input, std::string* error);
    bool built() const;
    int polygonCount() const;

    // Corners of the straight path, start first. A start off the mesh begins at its nearest mesh
    // point; an end within reach of an agent standing on the mesh (agent radius plus a cell) counts
    // as reached.
    PathResult FindPath(const glm::vec3& start, const glm::vec3& end, std::vector<glm::vec3>& corners) const;
    // The mesh point nearest to p (the whole mesh is searched when nothing is close).
    bool NearestPoint(const glm::vec3& p, glm::vec3& out) const;
    bool IsReachable(const glm::vec3& start, const glm::vec3& end) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace engine
