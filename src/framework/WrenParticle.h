#pragma once
// A pooled particle effect: plays every particle system under its object and goes back to its pool
// after a while (or stays out until removed when that time is 0 or less).
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace engine {
class ParticleSystem;
}

class WrenParticle : public engine::Behaviour {
public:
    float m_RemoveTime = 1.0f;  // seconds

    WrenParticle() = default;
    explicit WrenParticle(float removeTime) : m_RemoveTime(removeTime) {}

    // Collects the particle systems under the object, hidden ones included.
    void InitParticle();
    void Show(float removeTime);
    void Show() { Show(m_RemoveTime); }
    engine::Routine DORemove(float removeTime);
    // Clears the particles and gives the object back to its pool.
    void Remove();

    const std::vector<engine::ObjectRef<engine::ParticleSystem>>& particleSystems() const { return m_ParticleSystems; }

private:
    std::vector<engine::ObjectRef<engine::ParticleSystem>> m_ParticleSystems;
    bool m_Collected = false;
};
