#pragma once
// A Catmull-Rom curve through 3D points, for things that fly along a bent line (bills to the money
// stack, buckets). Uniform parametrisation with tension 0.5: the curve passes through every point,
// and the tangent at a point is half the chord between its neighbours. At the two ends the missing
// neighbour is the reflection of the inner one, so the curve leaves and arrives with the speed of
// the first and last chord rather than stopping dead.
//
// Motion along it is at constant speed: each segment is sampled `samplesPerSegment` times to build a
// table of arc lengths, and a fraction of the way maps to a fraction of the length.
#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// One uniform Catmull-Rom segment from p1 (u = 0) to p2 (u = 1).
glm::vec3 CatmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float u);

class CatmullRomPath {
public:
    // Fewer than two points make an empty path. Reuses its storage, so rebuilding does not allocate
    // once the path has held as many points before.
    void Build(std::span<const glm::vec3> points, int samplesPerSegment = 10);
    void Clear();

    bool empty() const { return m_Points.size() < 2; }
    int segmentCount() const { return empty() ? 0 : static_cast<int>(m_Points.size()) - 1; }
    const std::vector<glm::vec3>& points() const { return m_Points; }
    // Length of the sampled curve (the polyline through the samples).
    float length() const { return m_Length; }

    // The exact curve: `segment` from 0 to segmentCount() - 1, `u` from 0 to 1.
    glm::vec3 PointOnSegment(int segment, float u) const;
    // The point `fraction` of the way along by length (clamped to [0, 1]).
    glm::vec3 PointAt(float fraction) const;

private:
    std::vector<glm::vec3> m_Points;
    std::vector<float> m_Lengths;  // cumulative, one per sample, first 0
    int m_Samples = 10;
    float m_Length = 0.0f;
};

}  // namespace engine
