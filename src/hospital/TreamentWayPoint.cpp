/*
 * Finds a room's points by name, building the map from the scene's list on the first call.
 */
#include "hospital/TreamentWayPoint.h"

#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Transform.h"

const WayPointProperty* TreamentWayPoint::GetProperty(std::string_view pointID, engine::Transform* target) {
    if (!m_Built) {
        m_Built = true;
        // The first record of a repeated name wins; a later one is logged and lost when the list
        // is cleared.
        for (WayPointProperty& p : m_WayPoints)
            if (!m_Data.emplace(p.name, p).second)
                engine::Log::Error(engine::Format("TreamentWayPoint: the point name {0} is used twice", p.name));
        m_WayPoints.clear();
    }
    auto it = m_Data.find(pointID);
    if (it == m_Data.end()) return nullptr;
    if (it->second.point && target) {
        const glm::vec3 at = it->second.point->position();
        const glm::vec3 own = target->position();
        target->set_position({at.x, own.y, at.z});
    }
    return &it->second;
}
