/*
 * Keeps a physics body and the object's transform in step: the transform decides where a move
 * starts, the physics world where it ends. Move and Warp create the body on demand through
 * EnsureBody, while the enable, disable and destroy hooks act only on a body already made. They
 * all reach the world through world(), which gives null once the owner is gone.
 */
#include "platform/CharacterController.h"

#include <cstdint>

#include "platform/Transform.h"

namespace engine {

void CharacterController::Attach(PhysicsWorld* world, const Component* owner) {
    // Must come before the members change, since the body has to be removed from the world that
    // made it.
    DropBody();
    m_World = world;
    m_Owner = const_cast<Component*>(owner);
    m_HasOwner = owner != nullptr;
}

PhysicsWorld* CharacterController::world() const {
    if (!m_World) return nullptr;
    // The flag tells an owner that has gone from one never given; with a null owner the world
    // stays in use.
    if (m_HasOwner && !m_Owner) return nullptr;
    return m_World;
}

bool CharacterController::EnsureBody() {
    PhysicsWorld* w = world();
    if (!w) {
        m_Body = 0;
        return false;
    }
    if (m_Body && w->Exists(m_Body)) return true;
    const glm::vec3 p = transform()->position();
    m_Body = w->AddCharacter({p.x, p.z}, radius, reinterpret_cast<std::uintptr_t>(gameObject()), filter);
    // The body may be made while the component is disabled, after OnDisable found nothing to
    // switch off, so the state is copied here.
    if (m_Body) w->SetEnabled(m_Body, isActiveAndEnabled());
    return m_Body != 0;
}

void CharacterController::DropBody() {
    if (PhysicsWorld* w = world(); w && m_Body) w->Remove(m_Body);
    m_Body = 0;
}

glm::vec3 CharacterController::Move(const glm::vec3& motion) {
    Transform* t = transform();
    const glm::vec3 from = t->position();
    if (!EnsureBody()) {
        t->set_position({from.x + motion.x, from.y, from.z + motion.z});
        return {motion.x, 0.0f, motion.z};
    }
    PhysicsWorld* w = world();
    // The object may have been placed by someone else since the last move.
    const glm::vec2 at = w->Position(m_Body);
    if (at.x != from.x || at.y != from.z) w->SetPosition(m_Body, {from.x, from.z});
    const glm::vec2 reached = w->MoveCharacter(m_Body, {motion.x, motion.z});
    t->set_position({reached.x, from.y, reached.y});
    return {reached.x - from.x, 0.0f, reached.y - from.z};
}

void CharacterController::Warp(const glm::vec3& position) {
    transform()->set_position(position);
    if (EnsureBody()) world()->SetPosition(m_Body, {position.x, position.z});
}

void CharacterController::OnEnable() {
    if (PhysicsWorld* w = world(); w && m_Body) w->SetEnabled(m_Body, true);
}

void CharacterController::OnDisable() {
    if (PhysicsWorld* w = world(); w && m_Body) w->SetEnabled(m_Body, false);
}

void CharacterController::OnDestroy() { DropBody(); }

}  // namespace engine
