#pragma once
// The trigger volume of a model object (a room's area, an action spot, a pad, a stack, a gate): a
// box sensor on the hospital floor, turned with the object's yaw, whose user value is the object
// (the convention every character's body follows too), so the characters that touch it find the
// object's ITriggerAble.
//
// The sensor is made at the component's start (or the first Sync) while a world is current
// (IAvatarWorld), so the box may be sized right after the component is added; it follows the object's active state (a hidden pad
// hears nobody and its stander leaves it) and goes with the component or the world's owner. It sits
// on TriggerLayers::model and hears every character.
#include <glm/glm.hpp>

#include "avatars/AvatarWorldBody.h"
#include "platform/Component.h"
#include "platform/Physics.h"

class ModelSensor : public engine::Behaviour {
public:
    // The box on the floor in the object's own frame (x, z), metres.
    glm::vec2 centre{0.0f};
    glm::vec2 halfExtents{0.5f, 0.5f};

    // Puts the sensor where the object stands now (after the object was moved), making it first
    // when needed.
    void Sync();
    // Resizes the box (remade at once when it exists already).
    void SetBox(const glm::vec2& boxCentre, const glm::vec2& boxHalfExtents);
    engine::BodyId body() const { return m_Body.id(); }
    engine::PhysicsWorld* world() const { return m_Body.world(); }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool EnsureBody();
    void Place();
    void PlaceBody(engine::PhysicsWorld& w, engine::BodyId id) const;

    AvatarWorldBody m_Body;
};
