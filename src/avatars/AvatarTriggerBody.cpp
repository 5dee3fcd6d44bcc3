#include "avatars/AvatarTriggerBody.h"

#include <cstdint>

#include "avatars/IAvatarWorld.h"
#include "avatars/ITriggerAble.h"
#include "platform/Transform.h"

engine::PhysicsWorld* AvatarTriggerBody::world() const {
    // The world is gone with its owner; a body in it is gone too.
    if (!m_World || !m_Owner) return nullptr;
    return m_World;
}

bool AvatarTriggerBody::EnsureBody() {
    IAvatarWorld* current = IAvatarWorld::current();
    engine::PhysicsWorld* now = current ? &current->physicsWorld() : nullptr;
    if (now != world()) {
        // A new hospital was built (or the old one went): start over in the current one.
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
    const glm::vec3 p = transform()->position();
    engine::TriggerFilter filter;
    filter.layer = TriggerLayers::npc;
    filter.mask = TriggerLayers::model;
    m_Body = w->AddBody(engine::BodyKind::triggerBody, {p.x, p.z}, 0.0f,
                        reinterpret_cast<std::uintptr_t>(gameObject()), filter);
    if (!m_Body) return false;
    w->AddCircle(m_Body, {0.0f, 0.0f}, radius);
    w->SetEnabled(m_Body, isActiveAndEnabled());
    m_Last = {p.x, p.z};
    return true;
}

void AvatarTriggerBody::DropBody() {
    if (engine::PhysicsWorld* w = world(); w && m_Body) w->Remove(m_Body);
    m_Body = 0;
}

void AvatarTriggerBody::Sync() {
    if (!EnsureBody()) return;
    const glm::vec3 p = transform()->position();
    const glm::vec2 at{p.x, p.z};
    if (at == m_Last) return;
    m_Last = at;
    world()->SetPosition(m_Body, at);
}

void AvatarTriggerBody::OnEnable() {
    if (engine::PhysicsWorld* w = world(); w && m_Body) {
        // A pooled character comes back somewhere else: it enters from where it stands now.
        const glm::vec3 p = transform()->position();
        m_Last = {p.x, p.z};
        w->SetPosition(m_Body, m_Last);
        w->SetEnabled(m_Body, true);
    }
}

void AvatarTriggerBody::OnDisable() {
    if (engine::PhysicsWorld* w = world(); w && m_Body) w->SetEnabled(m_Body, false);
}

void AvatarTriggerBody::OnDestroy() { DropBody(); }
