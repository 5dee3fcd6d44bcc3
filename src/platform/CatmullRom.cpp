/*
 * Evaluates a smooth curve through given points and walks it by distance rather than by curve
 * parameter. Build stores the points and sums the chords between samples into a cumulative table.
 * PointAt binary-searches that table, turns the hit back into a segment and a local parameter, and
 * has PointOnSegment evaluate the curve there. With fewer than two points there is no table, and
 * both lookups return the single point or the origin.
 */
#include "platform/CatmullRom.h"

#include <algorithm>

namespace engine {

glm::vec3 CatmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float u) {
    if (u <= 0.0f) return p1;
    if (u >= 1.0f) return p2;
    const float u2 = u * u;
    const float u3 = u2 * u;
    return 0.5f * ((2.0f * p1) + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

void CatmullRomPath::Build(std::span<const glm::vec3> points, int samplesPerSegment) {
    m_Points.assign(points.begin(), points.end());
    m_Samples = std::max(1, samplesPerSegment);
    m_Lengths.clear();
    m_Length = 0.0f;
    if (empty()) return;
    const int segments = segmentCount();
    // One entry per sample plus the leading zero: 4 points at 10 samples give 3 * 10 + 1 = 31.
    m_Lengths.reserve(static_cast<size_t>(segments * m_Samples + 1));
    m_Lengths.push_back(0.0f);
    glm::vec3 prev = m_Points.front();
    for (int s = 0; s < segments; ++s)
        for (int k = 1; k <= m_Samples; ++k) {
            const glm::vec3 p = PointOnSegment(s, static_cast<float>(k) / static_cast<float>(m_Samples));
            m_Length += glm::length(p - prev);
            m_Lengths.push_back(m_Length);
            prev = p;
        }
}

void CatmullRomPath::Clear() {
    m_Points.clear();
    m_Lengths.clear();
    m_Length = 0.0f;
}

glm::vec3 CatmullRomPath::PointOnSegment(int segment, float u) const {
    if (empty()) return m_Points.empty() ? glm::vec3(0.0f) : m_Points.front();
    const int n = static_cast<int>(m_Points.size());
    segment = std::clamp(segment, 0, n - 2);
    const glm::vec3& p1 = m_Points[segment];
    const glm::vec3& p2 = m_Points[segment + 1];
    const glm::vec3 p0 = segment > 0 ? m_Points[segment - 1] : 2.0f * p1 - p2;
    const glm::vec3 p3 = segment + 2 < n ? m_Points[segment + 2] : 2.0f * p2 - p1;
    return CatmullRom(p0, p1, p2, p3, u);
}

glm::vec3 CatmullRomPath::PointAt(float fraction) const {
    if (empty()) return m_Points.empty() ? glm::vec3(0.0f) : m_Points.front();
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    if (fraction >= 1.0f) return m_Points.back();
    if (m_Length <= 0.0f) return m_Points.front();
    const float d = fraction * m_Length;
    // The sample interval [k, k + 1] holding distance d.
    const auto it = std::upper_bound(m_Lengths.begin(), m_Lengths.end(), d);
    const int last = static_cast<int>(m_Lengths.size()) - 2;
    // The search finds the first length beyond d, so the interval starts one entry earlier; the
    // clamp keeps k + 1 inside the table.
    const int k = std::clamp(static_cast<int>(it - m_Lengths.begin()) - 1, 0, last);
    const float span = m_Lengths[k + 1] - m_Lengths[k];
    const float ratio = span > 0.0f ? std::clamp((d - m_Lengths[k]) / span, 0.0f, 1.0f) : 0.0f;
    const int segment = k / m_Samples;
    // With 10 samples, k = 23 and ratio 0.5 give segment 2 and u = (3 + 0.5) / 10 = 0.35.
    const float u = (static_cast<float>(k % m_Samples) + ratio) / static_cast<float>(m_Samples);
    return PointOnSegment(segment, u);
}

}  // namespace engine
