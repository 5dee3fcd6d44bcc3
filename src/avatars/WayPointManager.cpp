/*
 * Moves the scene's authored points into a map keyed by name when the object wakes, then answers
 * lookups by name, optionally placing a caller's transform on the point it finds.
 */
#include "avatars/WayPointManager.h"

#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Transform.h"

void WayPointManager::Awake() {
    m_Instance = this;
    Init();
}

void WayPointManager::OnDestroy() {
    // Another instance may have taken the pointer over in its own Awake, so only the current
    // holder clears it.
    if (m_Instance == this) m_Instance = nullptr;
}

void WayPointManager::Init() {
    for (WayPointProperty& p : m_WayPoints) {
        if (!m_Data.emplace(p.name, p).second)
            engine::Log::Error(engine::Format("路点名字重复: {0}", p.name));
    }
    // With the list emptied, a repeated Init finds nothing to register instead of reporting every
    // name as a duplicate.
    m_WayPoints.clear();
    m_WayPoints.shrink_to_fit();
}

const WayPointProperty* WayPointManager::GetProperty(std::string_view pointID, engine::Transform* target) const {
    auto it = m_Data.find(pointID);
    if (it == m_Data.end()) return nullptr;
    const WayPointProperty& p = it->second;
    if (p.point && target) {
        const glm::vec3 at = p.point->position();
        glm::vec3 pos = target->position();
        pos.x = at.x;
        pos.z = at.z;
        target->set_position(pos);
    }
    return &p;
}
