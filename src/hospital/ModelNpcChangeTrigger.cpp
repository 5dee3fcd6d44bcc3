/*
 * Reads the spawn point afresh on each call and flattens only its height.
 */
#include "hospital/ModelNpcChangeTrigger.h"

#include "platform/Transform.h"

glm::vec3 ModelNpcChangeTrigger::GetSpawnPosition() const {
    const engine::GameObject* point = m_NpcSpawnPoint.get();
    glm::vec3 p = point ? point->transform()->position() : transform()->position();
    p.y = 0.0f;
    return p;
}
