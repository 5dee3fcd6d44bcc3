#include "hospital/HospitalWorld.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"

HospitalWorld::HospitalWorld(HospitalLayout layout)
    : m_Layout(std::move(layout)),
      m_Physics(std::make_unique<engine::PhysicsWorld>(1.0f)),
      m_Triggers(std::make_unique<engine::TriggerDispatcher>(*m_Physics)) {
    // Published at once, not on waking: the rest of the scene is built (and may ask for the mesh)
    // before any object wakes.
    m_Instance = this;
    set_current(this);
}

HospitalWorld::~HospitalWorld() {
    if (m_Instance == this) m_Instance = nullptr;
    clear_current(this);
}

engine::NavMesh* HospitalWorld::nav() { return m_Instance ? &m_Instance->m_Nav : nullptr; }

engine::PhysicsWorld* HospitalWorld::physics() { return m_Instance ? m_Instance->m_Physics.get() : nullptr; }

engine::Transform* HospitalWorld::FindPoint(std::string_view path) {
    if (!m_Instance || !m_Instance->gameObject()) return nullptr;
    return m_Instance->transform()->Find(path);
}

std::vector<engine::Transform*> HospitalWorld::FindRow(std::string_view path) {
    engine::Transform* row = FindPoint(path);
    if (!row) return {};
    return row->children();
}
