#include "avatars/AvatarWorldBody.h"

#include "avatars/IAvatarWorld.h"

engine::PhysicsWorld* AvatarWorldBody::world() const {
    // The world is gone with its owner; a body in it is gone too.
    if (!m_World || !m_Owner) return nullptr;
    return m_World;
}

engine::PhysicsWorld* AvatarWorldBody::Follow() {
    IAvatarWorld* current = IAvatarWorld::current();
    engine::PhysicsWorld* now = current ? &current->physicsWorld() : nullptr;
    if (now != world()) {
        // A new hospital was built (or the old one went): start over in the current one.
        Drop();
        m_World = now;
        m_Owner = current ? const_cast<engine::Component*>(current->worldOwner()) : nullptr;
    }
    engine::PhysicsWorld* w = world();
    if (!w) m_Body = 0;
    return w;
}

void AvatarWorldBody::Drop() {
    if (engine::PhysicsWorld* w = world(); w && m_Body) w->Remove(m_Body);
    m_Body = 0;
}

void AvatarWorldBody::SetEnabled(bool on) {
    if (engine::PhysicsWorld* w = world(); w && m_Body) w->SetEnabled(m_Body, on);
}
