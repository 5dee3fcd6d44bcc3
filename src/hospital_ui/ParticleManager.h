#pragma once
// The hospital's effects: a shower of coins when the player pays into a pad, a sparkle for money
// that reaches the player, and a healing burst over a treated patient. Effects come from a pool
// and go back to it by themselves once played.
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "hospital/IHospitalEffects.h"
#include "platform/Component.h"

class ParticleManager : public engine::Behaviour, public IHospitalEffects {
public:
    static ParticleManager* GetInstance() { return m_Instance; }

    // Template names of the effects, as the pool holds them.
    static constexpr const char* kCastCash = "CastCash";
    static constexpr const char* kMoneyParticle = "Money Particle";
    static constexpr const char* kHeal = "Heal";
    // Money sparkles closer together than this (seconds of real time) are dropped.
    static constexpr double kGetCashInterval = 0.1;

    std::string m_PoolID = "Particle";

    // Spawns the effect at a world position with no parent and plays it.
    void Show(std::string_view particleID, const glm::vec3& position);
    void CastCash(const glm::vec3& position) override { Show(kCastCash, position); }
    // At most one sparkle per tenth of a second, so a whole stack collected at once stays calm.
    void GetCash(const glm::vec3& position) override;
    void Heal(const glm::vec3& position) override { Show(kHeal, position); }

    // Builds the three effect templates ("CastCash", "Money Particle", "Heal") and registers them.
    static void RegisterTemplates();

    void Awake() override;
    void OnDestroy() override;

private:
    static inline ParticleManager* m_Instance = nullptr;
    // Real time of the last accepted sparkle; far in the past so that the first one always shows.
    double m_LastTriggerGetCashTime = -1.0e9;
};
