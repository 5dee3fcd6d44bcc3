#pragma once
// The hospital's short effects that rooms and pads ask for: the burst of cash where a payment is
// made, the shower of bills where the player collects money, the glow over a healed patient. The
// hospital UI's particle manager publishes itself here while it exists, so the rooms never include
// the UI's layer; without one the effects are simply not shown.
#include <glm/glm.hpp>

class IHospitalEffects {
public:
    virtual ~IHospitalEffects() = default;

    virtual void CastCash(const glm::vec3& position) = 0;
    virtual void GetCash(const glm::vec3& position) = 0;
    virtual void Heal(const glm::vec3& position) = 0;

    static IHospitalEffects* current() { return s_Current; }

protected:
    static void set_current(IHospitalEffects* effects) { s_Current = effects; }
    static void clear_current(IHospitalEffects* effects) {
        if (s_Current == effects) s_Current = nullptr;
    }

private:
    static inline IHospitalEffects* s_Current = nullptr;
};
