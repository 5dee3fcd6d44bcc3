/*
 * Plays the particle systems under a pooled object, then clears them and returns it to the pool.
 */
#include "framework/WrenParticle.h"

#include "framework/Pool.h"
#include "platform/ParticleSystem.h"

void WrenParticle::InitParticle() {
    std::vector<engine::ParticleSystem*> found;
    gameObject()->GetComponentsInChildren(found, true);
    m_ParticleSystems.assign(found.begin(), found.end());
    m_Collected = true;
}

void WrenParticle::Show(float removeTime) {
    // Collected once; systems added later need another InitParticle.
    if (!m_Collected) InitParticle();
    for (const auto& ps : m_ParticleSystems)
        if (ps) ps->Play();
    // Rotation and scale are reset on each showing, so callers must set their own afterwards.
    transform()->set_localEulerAngles(glm::vec3(0.0f));
    transform()->set_localScale(glm::vec3(1.0f));
    if (removeTime > 0) StartCoroutine(DORemove(removeTime), "DORemove");
}

engine::Routine WrenParticle::DORemove(float removeTime) {
    co_await engine::WaitForSeconds{removeTime};
    Remove();
}

void WrenParticle::Remove() {
    for (const auto& ps : m_ParticleSystems)
        if (ps) ps->Clear();
    Pool::Remove(gameObject());
}
