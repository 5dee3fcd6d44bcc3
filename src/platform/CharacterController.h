#pragma once
// A round character body in a physics world on the floor plane: Move walks it, stopping at solids
// and sliding along them, and puts the object's transform where it got to (its height unchanged).
// The scene's x and z are the world's plane x and y.
//
// The body is made on the first Move or Warp after a world is attached, at the object's position;
// its user value is the object (reinterpret_cast<std::uintptr_t>(GameObject*)), so whoever reports
// the world's trigger events can tell the object. The body follows the object's active state and
// goes with the component. The world belongs to someone else: the controller is attached with the
// component that owns it and stops using the world once that component is gone.
#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"

namespace engine {

class CharacterController : public Behaviour {
public:
    float radius = 0.35f;
    TriggerFilter filter;

    // Uses `world` while `owner` lives. Drops the body in a world attached before.
    void Attach(PhysicsWorld* world, const Component* owner);
    PhysicsWorld* world() const;
    BodyId body() const { return m_Body; }

    // Walks by `motion` (its y is ignored) and returns the displacement made on the floor plane.
    // Without a world the object moves freely.
    glm::vec3 Move(const glm::vec3& motion);
    // Puts the character at a place at once (no sweep): a spawn or a teleport.
    void Warp(const glm::vec3& position);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool EnsureBody();
    void DropBody();

    PhysicsWorld* m_World = nullptr;
    ObjectRef<Component> m_Owner;
    bool m_HasOwner = false;
    BodyId m_Body = 0;
};

}  // namespace engine
