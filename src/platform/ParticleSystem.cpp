/*
 * Steps an emitter's particles. Update hands the frame time to Simulate, which ages and moves
 * them, removes the expired ones and then adds new ones through Emit; Play resets the clock and
 * fires the burst through the same Emit. When the duration runs out only m_Emitting drops, and
 * m_Playing follows once the last particle has died, whereas Stop clears both at once.
 */
#include "platform/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Time.h"

namespace engine {
namespace {
std::vector<ParticleSystem*>& Enabled() {
    static std::vector<ParticleSystem*> v;
    return v;
}

// A uniformly distributed direction on the unit sphere.
glm::vec3 RandomDirection() {
    // Bands of equal height on a sphere have equal area, so a uniform z with a uniform angle does
    // not bunch directions at the poles.
    const float z = Random::cosmetic().Range(-1.0f, 1.0f);
    const float a = Random::cosmetic().Range(0.0f, 6.28318530718f);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}
}  // namespace

const std::vector<ParticleSystem*>& ParticleSystem::All() { return Enabled(); }

void ParticleSystem::OnEnable() { Enabled().push_back(this); }

void ParticleSystem::OnDisable() {
    auto& v = Enabled();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    Stop();
    Clear();
    m_Playing = false;
}

void ParticleSystem::Play() {
    if (m_Playing) return;
    m_Playing = true;
    m_Emitting = true;
    m_Time = 0;
    m_EmitCarry = 0;
    if (m_Particles.capacity() < static_cast<size_t>(std::max(0, maxParticles)))
        m_Particles.reserve(static_cast<size_t>(std::max(0, maxParticles)));
    Emit(burstCount);
}

void ParticleSystem::Stop() {
    m_Playing = false;
    m_Emitting = false;
}

void ParticleSystem::Clear() { m_Particles.clear(); }

void ParticleSystem::Emit(int count) {
    const glm::vec3 origin = transform() ? transform()->position() : glm::vec3(0.0f);
    // Particles over the cap are dropped, not owed: Simulate has already taken them off the carry.
    for (int i = 0; i < count && static_cast<int>(m_Particles.size()) < maxParticles; ++i) {
        Particle p;
        p.position = origin;
        p.velocity = RandomDirection() * startSpeed;
        p.size = startSize;
        p.color = startColor;
        p.lifetime = startLifetime;
        m_Particles.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    for (Particle& p : m_Particles) {
        p.age += dt;
        p.position += p.velocity * dt;
    }
    // Expired particles go before emission, so their places under maxParticles can be refilled in
    // the same step.
    m_Particles.erase(std::remove_if(m_Particles.begin(), m_Particles.end(),
                                     [](const Particle& p) { return p.age >= p.lifetime; }),
                      m_Particles.end());
    if (m_Emitting) {
        // Emission stops at the end of the duration; the rate counts only the time inside it.
        const float inside = loop ? dt : std::max(0.0f, std::min(dt, duration - m_Time));
        m_Time += dt;
        m_EmitCarry += std::max(0.0f, emissionRate) * inside;
        // At rate 10 and dt 0.25 the carry reaches 2.5: two are emitted and 0.5 stays, so the next
        // step emits three.
        const int n = static_cast<int>(m_EmitCarry);
        m_EmitCarry -= static_cast<float>(n);
        Emit(n);
        if (!loop && m_Time >= duration) m_Emitting = false;
    }
    if (m_Playing && !m_Emitting && m_Particles.empty()) m_Playing = false;
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

}  // namespace engine
