/*
 * Walks a position along a navigation mesh path. set_destination only records a request; the next
 * Step that may search turns it into corners through Plan, then spends its distance budget corner
 * by corner with WalkStep. m_Next and m_TailLength must change together, because RemainingFrom
 * adds the tail to the distance to corner m_Next instead of measuring the whole path again.
 */
#include "platform/PathMover.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Format.h"
#include "platform/Log.h"

namespace engine {
namespace {

// Arrival tolerance: float error over a long path must not leave a walker a hair short forever.
constexpr float kArriveEpsilon = 1e-4f;
constexpr std::size_t kTypicalCorners = 16;

float Horizontal(const glm::vec3& a, const glm::vec3& b) {
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    return std::sqrt(dx * dx + dz * dz);
}

bool Finite(const glm::vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

std::string Point(const glm::vec3& p) {
    // Appended piece by piece: `"(" + std::string&&` trips GCC 12's -Wrestrict at -O2 (a false alarm).
    std::string out = "(";
    out += ToText(p.x);
    out += ", ";
    out += ToText(p.y);
    out += ", ";
    out += ToText(p.z);
    out += ")";
    return out;
}

}  // namespace

float WalkStep(glm::vec3& point, const glm::vec3& target, float distance) {
    const glm::vec3 d = target - point;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length <= distance || length == 0.0f) {
        // Assigned, not added up, so that Step can test for arrival at a corner with an exact
        // comparison.
        point = target;
        return std::max(0.0f, distance - length);
    }
    if (distance > 0.0f) point += d * (distance / length);
    return 0.0f;
}

void PathMover::set_enabled(bool on) {
    m_Enabled = on;
    if (!on) ResetPath();
}

void PathMover::set_speed(float unitsPerSecond) {
    // An infinite speed times a zero dt would make Step's budget NaN, so anything not finite
    // becomes 0.
    m_Speed = std::isfinite(unitsPerSecond) ? std::max(0.0f, unitsPerSecond) : 0.0f;
}

void PathMover::set_stoppingDistance(float distance) {
    m_StoppingDistance = std::isfinite(distance) ? std::max(0.0f, distance) : 0.0f;
}

void PathMover::set_destination(const glm::vec3& destination) {
    // NaN never equals itself, so the repeat test below would miss it and every call would ask for
    // a new search.
    if (!Finite(destination)) {
        Log::Warning("[PathMover] ignored a destination that is not a number");
        return;
    }
    if (destination == m_Destination && (m_Pending || (m_HasPath && !m_Reached))) return;
    ResetPath();
    m_Destination = destination;
    m_Pending = true;
}

// Leaves m_Destination, m_Status and the remembered warning as they were.
void PathMover::ResetPath() {
    m_Pending = false;
    m_HasPath = false;
    m_Reached = false;
    m_Corners.clear();
    m_Next = 0;
    m_TailLength = 0.0f;
    m_Remaining = 0.0f;
    m_Direction = glm::vec3(0.0f);
}

void PathMover::WarnOnce(const char* what, const glm::vec3& reached) {
    // Only the last destination warned about is remembered, so alternating between two bad ones
    // warns each time.
    if (m_Warned && m_WarnedDestination == m_Destination) return;
    m_Warned = true;
    m_WarnedDestination = m_Destination;
    Log::Warning("[PathMover] destination " + Point(m_Destination) + " " + what + " " + Point(reached));
}

void PathMover::Plan(const NavMesh& mesh, const glm::vec3& position) {
    // Cleared whatever the search returns, so a failed search is not repeated on each step.
    m_Pending = false;
    ++m_Searches;
    // Hospital paths turn a handful of times; room for that up front spares regrowing later.
    if (m_Corners.capacity() < kTypicalCorners) m_Corners.reserve(kTypicalCorners);
    m_Status = mesh.FindPath(position, m_Destination, m_Corners);
    if (m_Status == PathResult::failed) {
        // Without a mesh under the walker it still gets where it was sent, so the game never
        // waits on an arrival that cannot come; the warning says the route ignores walls.
        m_Corners.clear();
        m_Corners.push_back(position);
        m_Corners.push_back(m_Destination);
        WarnOnce("has no path on the navigation mesh; walking straight to", m_Destination);
    } else if (m_Status == PathResult::partial) {
        WarnOnce("cannot be reached; walking to the nearest reachable point", m_Corners.back());
    }
    m_HasPath = true;
    m_Reached = false;
    m_Next = 0;
    m_TailLength = 0.0f;
    // Corners at XZ (0,0), (3,0) and (3,4) give a tail of 3 + 4 = 7, counted from corner 0.
    for (std::size_t i = 1; i < m_Corners.size(); ++i) m_TailLength += Horizontal(m_Corners[i - 1], m_Corners[i]);
    m_Remaining = RemainingFrom(position);
}

float PathMover::RemainingFrom(const glm::vec3& position) const {
    // Past the last corner the answer is exactly 0, whatever rounding is left in the tail.
    if (m_Next >= m_Corners.size()) return 0.0f;
    return Horizontal(position, m_Corners[m_Next]) + m_TailLength;
}

bool PathMover::Step(const NavMesh& mesh, glm::vec3& position, float dt) {
    m_Direction = glm::vec3(0.0f);
    if (!m_Enabled) return false;
    if (m_Pending && m_CanSearch) Plan(mesh, position);
    if (!m_HasPath || m_Reached || m_IsStopped) return false;

    m_Remaining = RemainingFrom(position);
    // With speed 2, dt 0.5 and stopping distance 1, a walker 1.4 from the end gets min(1, 0.4) =
    // 0.4. Inside the stopping distance the budget is zero or negative and the loop is skipped.
    float budget = std::min(m_Speed * std::max(0.0f, dt), m_Remaining - m_StoppingDistance);
    while (budget > 0.0f && m_Next < m_Corners.size()) {
        // The corner takes the walker's height, so WalkStep moves in XZ only and can land on it
        // exactly.
        const glm::vec3 corner(m_Corners[m_Next].x, position.y, m_Corners[m_Next].z);
        const glm::vec3 from = position;
        const float left = WalkStep(position, corner, budget);
        if (position != from) m_Direction = glm::vec3(corner.x - from.x, 0.0f, corner.z - from.z);
        if (position != corner) break;
        budget = left;
        // The tail must lose this segment before m_Next advances: in a 3 + 4 path, leaving corner
        // 0 cuts it from 7 to 4.
        if (m_Next + 1 < m_Corners.size()) m_TailLength -= Horizontal(m_Corners[m_Next], m_Corners[m_Next + 1]);
        ++m_Next;
    }
    const float length = std::sqrt(m_Direction.x * m_Direction.x + m_Direction.z * m_Direction.z);
    if (length > 0.0f) m_Direction /= length;

    m_Remaining = std::max(0.0f, RemainingFrom(position));
    // Checked even when nothing moved, so a path that starts within the stopping distance arrives
    // on the step that plans it.
    if (m_Remaining > m_StoppingDistance + kArriveEpsilon) return false;
    m_Reached = true;
    return true;
}

}  // namespace engine
