#pragma once
// The trigger volume of a character that the game walks itself (customers, doctors): a small
// circle in the hospital's physics world that follows the character, so rooms, action spots,
// gates and pads hear it enter and leave exactly as they hear the player (its user value is the
// character's GameObject, the same convention the player's controller follows).
//
// The body is made on the first Sync once a world is current (IAvatarWorld), follows the object's
// active state (a character given back to the pool leaves every volume it stood in) and goes with
// the component or with the world's owner. It sits on TriggerLayers::npc and meets only
// TriggerLayers::model volumes.
#include <glm/glm.hpp>

#include "avatars/AvatarWorldBody.h"
#include "platform/Component.h"
#include "platform/Physics.h"

class AvatarTriggerBody : public engine::Behaviour {
public:
    float radius = 0.3f;

    // Puts the body where the character stands now, making it first when needed. Called by the
    // character after each of its moves.
    void Sync();
    engine::BodyId body() const { return m_Body.id(); }
    engine::PhysicsWorld* world() const { return m_Body.world(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool EnsureBody();

    AvatarWorldBody m_Body;
    glm::vec2 m_Last{0.0f};
};
