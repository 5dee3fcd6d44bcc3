#pragma once
// One bill of money. Standing in a stack it does nothing. Collected, it first shoots away from the
// player for half a second at 5 m/s while turning towards them, then homes in at 15 m/s; when it
// reaches the player's collector point it fires the money sparkle there and goes back to the
// "Cash" pool. It flies on the physics step (engine fixed step).
//
// A bill from the pool flies exactly like a new one: Init resets its whole flight (speed, turning),
// which a reused bill would otherwise carry over from its last trip.
#include <string_view>

#include <glm/glm.hpp>

#include "avatars/ITriggerAble.h"
#include "hospital/EconomyLooks.h"
#include "platform/Component.h"
#include "platform/GameObject.h"

namespace engine {
class Transform;
}

class ModelMoney : public engine::Behaviour, public ITriggerAble {
public:
    static constexpr std::string_view kTemplate = "ModelMoney";
    static constexpr std::string_view kPoolID = "Cash";
    static constexpr float kStartSpeed = 5.0f;
    static constexpr float kHomingSpeed = 15.0f;
    static constexpr float kTurnTime = 0.5f;
    // Within this squared distance of the target a bill has arrived.
    static constexpr float kArriveSqrDistance = 0.1f;

    float m_MoveSpeed = kStartSpeed;
    float m_RotateSpeed = 100.0f;  // slerp factor per second while turning

    // Registers the template and adds it to the "Cash" pool (made when missing), `preload` built ahead.
    static void RegisterTemplate(const MoneyLook& look = {}, int preload = 48);

    engine::GameObject* sceneObject() const override { return gameObject(); }
    void EnterByAvatar(Avatar*) override {}
    void ExitByAvatar(Avatar*) override {}

    // Ready to stand in a stack: no tweens, no target, its flight reset.
    void Init();
    // Sends the bill to `target` after `delayTime` seconds.
    void Collection(engine::Transform* target, float delayTime);

    void FixedUpdate() override;

    bool isFlying() const { return m_Flying; }
    bool colliderEnabled() const { return m_ColliderEnabled; }
    bool isRotate() const { return m_IsRotate; }
    float delayTime() const { return m_DelayTime; }

    // One physics step of the flight (FixedUpdate with the fixed step); public for tests.
    void Fly(float dt);

private:
    void FaceAwayFromTarget();
    engine::Transform* target() const;

    // The bill's collider is part of its look only: nothing in the hospital listens to a bill.
    bool m_ColliderEnabled = false;
    engine::ObjectRef<engine::GameObject> m_Target;
    bool m_Flying = false;
    float m_DelayTime = 0.0f;
    bool m_IsRotate = true;
    float m_Time = 0.0f;
};
