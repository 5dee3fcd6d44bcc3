#pragma once
// The effects the rooms and the money fire: coins thrown out of a pad the player pays into, a
// sparkle where collected money reaches the player, a glow over a treated patient. The hospital's
// effect player (in the HUD layer) publishes itself here while it exists; without one the calls
// are simply not made.
#include <glm/glm.hpp>

class IHospitalEffects {
public:
    virtual ~IHospitalEffects() = default;

    virtual void CastCash(const glm::vec3& position) = 0;
    virtual void GetCash(const glm::vec3& position) = 0;
    virtual void Heal(const glm::vec3& position) = 0;

    // The effect player now; null when there is none.
    static IHospitalEffects* current() { return s_Current; }

protected:
    static void set_current(IHospitalEffects* effects) { s_Current = effects; }
    static void clear_current(IHospitalEffects* effects) {
        if (s_Current == effects) s_Current = nullptr;
    }

private:
    static inline IHospitalEffects* s_Current = nullptr;
};
