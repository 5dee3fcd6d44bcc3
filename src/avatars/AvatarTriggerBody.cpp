/*
 * Keeps a trigger circle in the physics world under a character, placed by the x and z of its
 * position. Sync makes sure the body exists and moves it when the character has moved; enabling
 * and disabling switch it, and destruction drops it. m_Last is the place last given to the body.
 */
#include "avatars/AvatarTriggerBody.h"

#include <cstdint>

#include "avatars/ITriggerAble.h"
#include "platform/Transform.h"

bool AvatarTriggerBody::EnsureBody() {
    return m_Body.Ensure([this](engine::PhysicsWorld& w) -> engine::BodyId {
        const glm::vec3 p = transform()->position();
        engine::TriggerFilter filter;
        filter.layer = TriggerLayers::npc;
        filter.mask = TriggerLayers::model;
        const engine::BodyId id = w.AddBody(engine::BodyKind::triggerBody, {p.x, p.z}, 0.0f,
                                            reinterpret_cast<std::uintptr_t>(gameObject()), filter);
        if (!id) return 0;
        w.AddCircle(id, {0.0f, 0.0f}, radius);
        // The component may be disabled when the body is made, so the body takes over its state.
        w.SetEnabled(id, isActiveAndEnabled());
        m_Last = {p.x, p.z};
        return id;
    });
}

void AvatarTriggerBody::Sync() {
    if (!EnsureBody()) return;
    const glm::vec3 p = transform()->position();
    const glm::vec2 at{p.x, p.z};
    // A change in height alone moves nothing.
    if (at == m_Last) return;
    m_Last = at;
    world()->SetPosition(m_Body.id(), at);
}

void AvatarTriggerBody::OnEnable() {
    if (engine::PhysicsWorld* w = world(); w && m_Body.id()) {
        // A pooled character comes back somewhere else: it enters from where it stands now.
        const glm::vec3 p = transform()->position();
        m_Last = {p.x, p.z};
        // Moved before it is enabled, so it doesn't wake at its old spot.
        w->SetPosition(m_Body.id(), m_Last);
        m_Body.SetEnabled(true);
    }
}

void AvatarTriggerBody::OnDisable() { m_Body.SetEnabled(false); }

void AvatarTriggerBody::OnDestroy() { m_Body.Drop(); }
