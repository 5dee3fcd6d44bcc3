#pragma once
// What walking characters need of the place they walk in: the floor they find paths on and the
// physics world their bodies live in. The hospital publishes itself here when it is built and
// withdraws when it goes, so the characters never include the building they walk through.
namespace engine {
class Component;
class NavMesh;
class PhysicsWorld;
}  // namespace engine

class IAvatarWorld {
public:
    virtual ~IAvatarWorld() = default;

    virtual engine::NavMesh& navMesh() = 0;
    virtual engine::PhysicsWorld& physicsWorld() = 0;
    // The component whose object owns the physics world; bodies added to the world must be gone
    // before it is.
    virtual const engine::Component* worldOwner() const = 0;

    // The world characters walk in now; null when none is built.
    static IAvatarWorld* current() { return s_Current; }

protected:
    static void set_current(IAvatarWorld* world) { s_Current = world; }
    // Withdraws `world` only if it is still the current one.
    static void clear_current(IAvatarWorld* world) {
        if (s_Current == world) s_Current = nullptr;
    }

private:
    static inline IAvatarWorld* s_Current = nullptr;
};
