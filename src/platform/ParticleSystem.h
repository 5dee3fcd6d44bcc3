#pragma once
// A small particle emitter: a burst when it starts playing, then a steady rate for its duration
// (or for as long as it plays when it loops). Particles fly straight from where the emitter was,
// in world space, in random directions, and die at the end of their lifetime. The renderer draws
// the live particles of every enabled emitter as camera-facing quads.
//
// Hiding the object stops the emitter and clears its particles, so a pooled effect starts afresh
// the next time it is played.
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"

namespace engine {

struct Particle {
    glm::vec3 position{0.0f};  // world space
    glm::vec3 velocity{0.0f};
    float size = 0;
    glm::vec4 color{1.0f};
    float age = 0;
    float lifetime = 0;
    float normalizedAge() const { return lifetime > 0 ? age / lifetime : 1.0f; }
};

class ParticleSystem : public Behaviour {
public:
    // Authored settings.
    float duration = 1.0f;        // seconds of emission per play
    bool loop = false;            // emit until stopped
    float emissionRate = 10.0f;   // particles per second while emitting
    int burstCount = 0;           // particles emitted at once when play starts
    float startLifetime = 1.0f;   // seconds
    float startSize = 0.2f;       // world units
    glm::vec4 startColor{1.0f};   // RGBA
    float startSpeed = 1.0f;      // world units per second
    int maxParticles = 200;       // emission stops while this many are alive

    // Starts emitting; does nothing while already playing.
    void Play();
    // Stops emitting; live particles fly on until their lifetime ends.
    void Stop();
    // Removes the live particles; emission goes on if playing.
    void Clear();
    // From Play until Stop, or until a non-looping play has emitted for its duration and its
    // last particle has died.
    bool isPlaying() const { return m_Playing; }
    bool isEmitting() const { return m_Emitting; }
    const std::vector<Particle>& particles() const { return m_Particles; }
    int particleCount() const { return static_cast<int>(m_Particles.size()); }

    // Advances the particles and the emission by `dt` seconds (the per-frame step; tests and
    // benchmarks call it directly).
    void Simulate(float dt);

    // Every enabled emitter on an active object, in the order they were enabled.
    static const std::vector<ParticleSystem*>& All();

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Emit(int count);

    std::vector<Particle> m_Particles;
    float m_Time = 0;          // seconds since play started
    float m_EmitCarry = 0;     // fraction of a particle owed by the rate
    bool m_Playing = false;
    bool m_Emitting = false;
};

}  // namespace engine
