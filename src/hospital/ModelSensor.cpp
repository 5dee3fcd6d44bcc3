#include "hospital/ModelSensor.h"

#include <cmath>
#include <cstdint>

#include "avatars/IAvatarWorld.h"
#include "avatars/ITriggerAble.h"
#include "platform/Transform.h"

engine::PhysicsWorld* ModelSensor::world() const {
    if (!m_World || !m_Owner) return nullptr;
    return m_World;
}

bool ModelSensor::EnsureBody() {
    IAvatarWorld* current = IAvatarWorld::current();
    engine::PhysicsWorld* now = current ? &current->physicsWorld() : nullptr;
    if (now != world()) {
        DropBody();
        m_World = now;
        m_Owner = current ? const_cast<engine::Component*>(current->worldOwner()) : nullptr;
    }
    engine::PhysicsWorld* w = world();
    if (!w) {
        m_Body = 0;
        return false;
    }
    if (m_Body && w->Exists(m_Body)) return true;
    engine::TriggerFilter filter;
    filter.layer = TriggerLayers::model;
    filter.mask = 0xFFFF;
    m_Body = w->AddBody(engine::BodyKind::sensor, {0.0f, 0.0f}, 0.0f,
                        reinterpret_cast<std::uintptr_t>(gameObject()), filter);
    if (!m_Body) return false;
    w->AddBox(m_Body, centre, halfExtents);
    Place();
    w->SetEnabled(m_Body, isActiveAndEnabled());
    return true;
}

void ModelSensor::Place() {
    const glm::vec3 p = transform()->position();
    // The floor plane's angle turns the other way from a scene yaw.
    const float angle = -transform()->eulerAngles().y * 3.14159265f / 180.0f;
    world()->SetTransform(m_Body, {p.x, p.z}, std::isfinite(angle) ? angle : 0.0f);
}

void ModelSensor::DropBody() {
    if (engine::PhysicsWorld* w = world(); w && m_Body) w->Remove(m_Body);
    m_Body = 0;
}

void ModelSensor::Sync() {
    if (EnsureBody()) Place();
}

void ModelSensor::Start() { Sync(); }

void ModelSensor::SetBox(const glm::vec2& boxCentre, const glm::vec2& boxHalfExtents) {
    centre = boxCentre;
    halfExtents = boxHalfExtents;
    if (m_Body) {
        DropBody();
        Sync();
    }
}

void ModelSensor::OnEnable() {
    // Before its start the box may still be being sized; Start makes it.
    if (!started() || !EnsureBody()) return;
    Place();
    world()->SetEnabled(m_Body, true);
}

void ModelSensor::OnDisable() {
    if (engine::PhysicsWorld* w = world(); w && m_Body) w->SetEnabled(m_Body, false);
}

void ModelSensor::OnDestroy() { DropBody(); }
