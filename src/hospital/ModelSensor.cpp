#include "hospital/ModelSensor.h"

#include <cmath>
#include <cstdint>

#include "avatars/ITriggerAble.h"
#include "platform/Transform.h"

bool ModelSensor::EnsureBody() {
    return m_Body.Ensure([this](engine::PhysicsWorld& w) -> engine::BodyId {
        engine::TriggerFilter filter;
        filter.layer = TriggerLayers::model;
        filter.mask = 0xFFFF;
        const engine::BodyId id = w.AddBody(engine::BodyKind::sensor, {0.0f, 0.0f}, 0.0f,
                                            reinterpret_cast<std::uintptr_t>(gameObject()), filter);
        if (!id) return 0;
        w.AddBox(id, centre, halfExtents);
        PlaceBody(w, id);
        w.SetEnabled(id, isActiveAndEnabled());
        return id;
    });
}

void ModelSensor::PlaceBody(engine::PhysicsWorld& w, engine::BodyId id) const {
    const glm::vec3 p = transform()->position();
    // The floor plane's angle turns the other way from a scene yaw.
    const float angle = -transform()->eulerAngles().y * 3.14159265f / 180.0f;
    w.SetTransform(id, {p.x, p.z}, std::isfinite(angle) ? angle : 0.0f);
}

void ModelSensor::Place() { PlaceBody(*world(), m_Body.id()); }

void ModelSensor::Sync() {
    if (EnsureBody()) Place();
}

void ModelSensor::Start() { Sync(); }

void ModelSensor::SetBox(const glm::vec2& boxCentre, const glm::vec2& boxHalfExtents) {
    centre = boxCentre;
    halfExtents = boxHalfExtents;
    if (m_Body.id()) {
        m_Body.Drop();
        Sync();
    }
}

void ModelSensor::OnEnable() {
    // Before its start the box may still be being sized; Start makes it.
    if (!started() || !EnsureBody()) return;
    Place();
    m_Body.SetEnabled(true);
}

void ModelSensor::OnDisable() { m_Body.SetEnabled(false); }

void ModelSensor::OnDestroy() { m_Body.Drop(); }
