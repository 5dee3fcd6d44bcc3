/*
 * Moves a holder's child pictures outwards in a turning ring while playing and hides them when
 * stopped. The static calls find the component on a holder and do nothing without one; Play shows
 * the children and may start a timer that ends in Stop, and Update places them each frame.
 */
#include "dentist/UIParticle.h"

#include <cmath>

#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace DentistGame {

UIParticle* UIParticle::Of(engine::GameObject* holder) {
    if (!holder) return nullptr;
    if (auto* p = holder->GetComponent<UIParticle>()) return p;
    if (engine::Transform* t = holder->transform()->Find("ParticleHolder")) return t->gameObject()->GetComponent<UIParticle>();
    return nullptr;
}

void UIParticle::PlayOn(engine::GameObject* holder, float burst) {
    if (UIParticle* p = Of(holder)) p->Play(burst);
}

void UIParticle::StopOn(engine::GameObject* holder) {
    if (UIParticle* p = Of(holder)) p->Stop();
}

// An earlier timer is cancelled first, so it cannot cut a new burst short: 0.8 seconds started at
// 0 and again at 0.5 end at 1.3.
void UIParticle::Play(float burst) {
    m_Playing = true;
    m_Time = 0.0f;
    engine::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        engine::GameObject* c = t->GetChild(i)->gameObject();
        c->SetActive(true);
    }
    StopCoroutine("StopAfter");
    if (burst > 0.0f) StartCoroutine(StopAfter(burst), "StopAfter");
}

engine::Routine UIParticle::StopAfter(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    Stop();
}

void UIParticle::Stop() {
    m_Playing = false;
    engine::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) t->GetChild(i)->gameObject()->SetActive(false);
}

void UIParticle::Update() {
    if (!m_Playing) return;
    m_Time += engine::Time::deltaTime();
    // Each bit drifts out from the centre and wobbles; the pattern repeats every second.
    engine::Transform* t = transform();
    const int n = t->childCount();
    for (int i = 0; i < n; ++i) {
        // The children are spread evenly over the cycle: of four, the second starts at 0.25.
        // Without children the loop never runs, so nothing is divided by zero.
        const float phase = std::fmod(m_Time + float(i) / float(n), 1.0f);
        const float angle = 6.2831853f * float(i) / float(n) + m_Time;
        // The radius grows from 12 to 52 units over a cycle, give or take 2, while the size
        // shrinks from 1 to 0.4.
        const float r = 12.0f + 40.0f * phase + engine::Random::cosmetic().Range(-2.0f, 2.0f);
        engine::Transform* c = t->GetChild(i);
        c->set_localPosition(glm::vec3(std::cos(angle) * r, std::sin(angle) * r + 20.0f * phase, 0.0f));
        const float s = 1.0f - 0.6f * phase;
        c->set_localScale(glm::vec3(s, s, 1.0f));
    }
}

}  // namespace DentistGame
