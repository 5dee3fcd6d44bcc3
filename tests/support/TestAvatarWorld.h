#pragma once
// A bare physics world for tests of triggers: characters and model objects publish their bodies in
// it as they would in the built hospital, and the engine's fixed step reports the contacts.
#include <memory>

#include "avatars/IAvatarWorld.h"
#include "platform/Component.h"
#include "platform/NavMesh.h"
#include "platform/Physics.h"
#include "platform/TriggerDispatcher.h"

namespace testing_support {

class TestAvatarWorld : public engine::Behaviour, public IAvatarWorld {
public:
    TestAvatarWorld()
        : m_Physics(std::make_unique<engine::PhysicsWorld>(1.0f)),
          m_Triggers(std::make_unique<engine::TriggerDispatcher>(*m_Physics)) {
        set_current(this);
    }
    ~TestAvatarWorld() override { clear_current(this); }

    engine::NavMesh& navMesh() override { return m_Nav; }
    engine::PhysicsWorld& physicsWorld() override { return *m_Physics; }
    const engine::Component* worldOwner() const override { return this; }

private:
    engine::NavMesh m_Nav;
    std::unique_ptr<engine::PhysicsWorld> m_Physics;
    std::unique_ptr<engine::TriggerDispatcher> m_Triggers;
};

}  // namespace testing_support
