#pragma once
// The pay pad of a room's doctor: hiring and levels. It also says where the room puts its doctor
// when it spawns one.
#include <glm/glm.hpp>

#include "hospital/ModelChangeTrigger.h"

class ModelNpcChangeTrigger : public ModelChangeTrigger {
public:
    // Where the doctor appears (the point's object); the pad itself when absent.
    engine::ObjectRef<engine::GameObject> m_NpcSpawnPoint;

    // The spawn point's world position (or the pad's) on the floor (height 0).
    virtual glm::vec3 GetSpawnPosition() const;
};
