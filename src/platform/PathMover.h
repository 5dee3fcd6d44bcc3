#pragma once
// A walker that crosses the hospital by the navigation mesh: plain state and a step, no scene object,
// so that a thousand of them can be stepped in a tight loop. The path is searched once per
// destination, never per frame; between searches a step is a few multiplications.
//
// Walking happens on the XZ plane; the height of the position is left as the caller had it.
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

#include "platform/NavMesh.h"

namespace engine {

// Moves `point` straight toward `target` by at most `distance`. When the target is reached the point
// becomes exactly the target and the distance still unused is returned; otherwise 0 is returned.
// A distance of 0 or less does not move the point (unless it already stands on the target).
float WalkStep(glm::vec3& point, const glm::vec3& target, float distance);

class PathMover {
public:
    // A disabled mover neither searches nor moves; disabling drops its path.
    bool enabled() const { return m_Enabled; }
    void set_enabled(bool on);
    // A stopped mover keeps its path but does not move and reports no arrival.
    bool isStopped() const { return m_IsStopped; }
    void set_isStopped(bool stopped) { m_IsStopped = stopped; }
    // While searching is forbidden a new destination waits; the search runs on the first step after.
    bool canSearch() const { return m_CanSearch; }
    void set_canSearch(bool allowed) { m_CanSearch = allowed; }
    float speed() const { return m_Speed; }
    void set_speed(float unitsPerSecond);
    // Arrival counts once the path left to walk is this short.
    float stoppingDistance() const { return m_StoppingDistance; }
    void set_stoppingDistance(float distance);

    const glm::vec3& destination() const { return m_Destination; }
    // A new destination, or the old one after arrival or without a path, asks for a search.
    // Setting the destination the mover is already walking to changes nothing.
    void set_destination(const glm::vec3& destination);
    void ResetPath();

    bool hasPath() const { return m_HasPath; }
    bool pathPending() const { return m_Pending; }
    PathResult pathStatus() const { return m_Status; }
    // Path length still to walk, as of the last step.
    float remainingDistance() const { return m_Remaining; }
    // True from arrival until the next destination.
    bool reachedDestination() const { return m_Reached; }
    // Unit XZ direction of the segment walked in the last step; zero when the last step did not move.
    const glm::vec3& direction() const { return m_Direction; }
    const std::vector<glm::vec3>& corners() const { return m_Corners; }
    // Path searches run so far; lets callers check that nothing searches per frame.
    std::uint32_t pathSearches() const { return m_Searches; }

    // Searches when a destination waits, then walks up to speed x dt along the corners. Returns true
    // on the one step in which the mover arrives.
    bool Step(const NavMesh& mesh, glm::vec3& position, float dt);

private:
    void Plan(const NavMesh& mesh, const glm::vec3& position);
    float RemainingFrom(const glm::vec3& position) const;
    void WarnOnce(const char* what, const glm::vec3& reached);

    bool m_Enabled = true;
    bool m_IsStopped = false;
    bool m_CanSearch = true;
    bool m_Pending = false;
    bool m_HasPath = false;
    bool m_Reached = false;
    bool m_Warned = false;
    float m_Speed = 1.0f;
    float m_StoppingDistance = 0.0f;
    float m_Remaining = 0.0f;
    float m_TailLength = 0.0f;  // path length from corner m_Next to the last corner
    std::size_t m_Next = 0;     // corner walked toward
    std::uint32_t m_Searches = 0;
    PathResult m_Status = PathResult::failed;
    glm::vec3 m_Destination{0.0f};
    glm::vec3 m_WarnedDestination{0.0f};
    glm::vec3 m_Direction{0.0f};
    std::vector<glm::vec3> m_Corners;
};

}  // namespace engine
