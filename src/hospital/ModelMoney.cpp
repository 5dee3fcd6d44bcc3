/*
 * Builds the bill's prefab and pool entry, then flies a collected bill through phases held in a
 * few fields: a countdown in m_DelayTime, a turning phase timed by m_Time, and homing once both
 * have run out. Collection starts the flight, FixedUpdate advances it through Fly, and Fly hands
 * the object back to the pool on arrival or when the target is gone. Init has to run on a reused
 * bill before Collection, which resets neither the speed nor the turning flag.
 */
#include "hospital/ModelMoney.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/Pool.h"
#include "hospital/IHospitalEffects.h"
#include "platform/MeshRenderer.h"
#include "platform/ObjectPool.h"
#include "platform/Prefab.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/Tween.h"

namespace {

constexpr float kNearlyZero = 0.00001f;
constexpr float kFacingDegrees = 0.1f;

}  // namespace

void ModelMoney::RegisterTemplate(const MoneyLook& look, int preload) {
    const engine::Prefab* prefab =
        engine::Prefabs::Register(std::string(kTemplate), [look](engine::Transform* parent) {
            engine::GameObject* root = engine::GameObject::Create(std::string(kTemplate), parent);
            root->AddComponent<ModelMoney>();
            engine::GameObject* note = engine::GameObject::Create("Note", root->transform());
            note->transform()->set_localPosition({0.0f, look.size.y * 0.5f, 0.0f});
            note->transform()->set_localScale(look.size);
            note->AddComponent<engine::MeshRenderer>(engine::Primitive::Box, look.colour);
            engine::GameObject* band = engine::GameObject::Create("Band", root->transform());
            band->transform()->set_localPosition({0.0f, look.size.y * 0.5f, 0.0f});
            // Slightly larger than the note in y and z, so the band's faces do not coincide with
            // the note's.
            band->transform()->set_localScale({look.size.x * 0.2f, look.size.y * 1.1f, look.size.z * 1.02f});
            band->AddComponent<engine::MeshRenderer>(engine::Primitive::Box, look.bandColour);
            return root;
        });
    engine::ObjectPool* pool = engine::ObjectPools::Find(kPoolID);
    if (!pool) pool = engine::ObjectPools::Create(std::string(kPoolID));
    // A pool that already holds this prefab is left as it is, so a repeated call does not change
    // its preload amount.
    if (!pool || pool->HasTemplate(prefab)) return;
    engine::PoolTemplateSettings s;
    s.prefab = prefab;
    s.preloadAmount = preload;
    pool->AddTemplate(s);
}

void ModelMoney::Init() {
    // A tween still running on the transform would go on moving the bill after the stack has
    // placed it.
    engine::Tweens::Kill(transform());
    m_Target = nullptr;
    m_Flying = false;
    m_ColliderEnabled = false;
    m_DelayTime = 0.0f;
    m_Time = 0.0f;
    m_MoveSpeed = kStartSpeed;
    m_IsRotate = true;
}

engine::Transform* ModelMoney::target() const {
    engine::GameObject* go = m_Target.get();
    return go ? go->transform() : nullptr;
}

void ModelMoney::Collection(engine::Transform* target, float delayTime) {
    m_Target = target ? target->gameObject() : nullptr;
    m_Flying = static_cast<bool>(m_Target);
    m_DelayTime = delayTime;
    m_Time = kTurnTime;
    m_ColliderEnabled = false;
    // With a delay, Fly does the turning away when the delay ends, so it uses the target's
    // position at that moment.
    if (delayTime <= 0.0f) FaceAwayFromTarget();
}

void ModelMoney::FaceAwayFromTarget() {
    engine::Transform* t = target();
    if (!t) return;
    const glm::vec3 away = transform()->position() - t->position();
    // On the target already: keep the bill as it is (there is no way to face away from it).
    if (glm::length(away) <= kNearlyZero) return;
    transform()->set_forward(glm::normalize(away));
}

void ModelMoney::FixedUpdate() {
    if (m_Flying) Fly(engine::Time::fixedDeltaTime());
}

void ModelMoney::Fly(float dt) {
    engine::Transform* t = target();
    if (!t) {
        // The target went away mid-flight (the player left the scene): back to the pool, rather
        // than a bill left hanging in the air.
        if (m_Flying) {
            m_Flying = false;
            Pool::Remove(gameObject());
        }
        return;
    }
    if (m_DelayTime > 0.0f) {
        m_DelayTime -= dt;
        // The step that ends the delay only turns the bill. With a delay of 0.03 and steps of
        // 0.02, two steps pass without movement and the third one moves.
        if (m_DelayTime <= 0.0f) FaceAwayFromTarget();
        return;
    }

    engine::Transform* self = transform();
    self->set_position(self->position() + self->forward() * (dt * m_MoveSpeed));

    if (m_Time > 0.0f) {
        m_Time -= dt;
        const glm::vec3 toTarget = t->position() - self->position();
        const glm::vec3 forward = self->forward();
        if (glm::length(toTarget) <= kNearlyZero || glm::length(forward) <= kNearlyZero) {
            m_IsRotate = false;
        } else {
            const float cosine = glm::dot(glm::normalize(toTarget), glm::normalize(forward));
            // Rounding can push the dot product of two unit vectors just past 1, where acos gives
            // NaN; the clamp prevents that.
            const float degrees = std::acos(std::clamp(cosine, -1.0f, 1.0f)) * 180.0f / 3.14159265f;
            // Once the bill faces the target within this angle, turning stays off until Init, and
            // the bill flies straight until homing begins.
            if (degrees < kFacingDegrees) m_IsRotate = false;
            else if (m_IsRotate)
                self->set_rotation(engine::Slerp(self->rotation(), engine::LookRotation(toTarget), m_RotateSpeed * dt));
        }
        if (m_Time <= 0.0f) {
            m_MoveSpeed = kHomingSpeed;
            m_ColliderEnabled = true;
        }
        return;
    }

    // Homing.
    const glm::vec3 toTarget = t->position() - self->position();
    if (glm::length(toTarget) > kNearlyZero) self->set_forward(glm::normalize(toTarget));
    // The limit is a squared distance: 0.1 means about 0.32 units from the target.
    if (glm::dot(toTarget, toTarget) > kArriveSqrDistance) return;
    if (IHospitalEffects* fx = IHospitalEffects::current()) fx->GetCash(t->position());
    m_ColliderEnabled = false;
    m_Target = nullptr;
    m_Flying = false;
    Pool::Remove(gameObject());
}
