#pragma once
// A burst of small pictures on the dentist screen (foam, sparkle, water drops): the children of a
// "ParticleHolder" object, shown and set moving while it plays. Which pictures are drawn where is
// cosmetic, from the cosmetic random stream.
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"

namespace DentistGame {

class UIParticle : public engine::Behaviour {
public:
    // Plays until stopped (over a spot), or for `burst` seconds when above 0.
    void Play(float burst = 0.0f);
    void Stop();
    bool isPlaying() const { return m_Playing; }

    // Plays the particles on `holder` (or on its child "ParticleHolder"), when it has any.
    static void PlayOn(engine::GameObject* holder, float burst = 0.8f);
    static void StopOn(engine::GameObject* holder);
    static UIParticle* Of(engine::GameObject* holder);

    void Update() override;

private:
    engine::Routine StopAfter(float seconds);
    bool m_Playing = false;
    float m_Time = 0.0f;
};

}  // namespace DentistGame
