#pragma once
// One body in the physics world of the place characters walk in (IAvatarWorld), held so that it
// follows that world: when another hospital is built, or the one it was made in goes with its
// owner, the old body is forgotten (it went with its world) and the next Ensure makes a new one.
// Both the characters' trigger circles and the model objects' sensor boxes hold theirs this way.
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"

class AvatarWorldBody {
public:
    // The world the body lives in; null when none is current or its owner is gone.
    engine::PhysicsWorld* world() const;
    engine::BodyId id() const { return m_Body; }

    // Keeps to the current world and makes the body there with `make(world)` (which returns its
    // id, 0 when it could not) when it has none. True when a body exists afterwards.
    template <typename Make>
    bool Ensure(Make&& make) {
        engine::PhysicsWorld* w = Follow();
        if (!w) return false;
        if (m_Body && w->Exists(m_Body)) return true;
        m_Body = make(*w);
        return m_Body != 0;
    }
    // Removes the body from its world, when both are still there.
    void Drop();
    // Switches the body on or off in its world, when it has one.
    void SetEnabled(bool on);

private:
    // Moves over to the current world (dropping the body of the old one); the world, or null.
    engine::PhysicsWorld* Follow();

    engine::PhysicsWorld* m_World = nullptr;
    engine::ObjectRef<engine::Component> m_Owner;
    engine::BodyId m_Body = 0;
};
