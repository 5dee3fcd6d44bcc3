#include "hospital_ui/ParticleManager.h"

#include "framework/Pool.h"
#include "framework/WrenParticle.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ParticleSystem.h"
#include "platform/Prefab.h"
#include "platform/Time.h"

void ParticleManager::Awake() {
    m_Instance = this;
    set_current(this);
}

void ParticleManager::OnDestroy() {
    if (m_Instance == this) m_Instance = nullptr;
    clear_current(this);
}

void ParticleManager::Show(std::string_view particleID, const glm::vec3& position) {
    engine::GameObject* go = Pool::Spawn(particleID, m_PoolID, nullptr);
    if (!go) return;  // the pool front has logged what is missing
    go->transform()->set_position(position);
    if (auto* fx = go->GetComponent<WrenParticle>()) {
        fx->Show();
    } else {
        // Without its player the effect would never go back: return it now rather than leak it.
        engine::Log::Error("ParticleManager: " + std::string(particleID) + " has no WrenParticle");
        Pool::Remove(go);
    }
}

void ParticleManager::GetCash(const glm::vec3& position) {
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    if (now - m_LastTriggerGetCashTime < kGetCashInterval) return;
    m_LastTriggerGetCashTime = now;
    Show(kMoneyParticle, position);
}

namespace {

struct Emitter {
    const char* name;
    int burst;
    float rate;
    float duration;
    float lifetime;
    float size;
    float speed;
    glm::vec4 color;
};

void Register(const char* name, float removeTime, std::initializer_list<Emitter> emitters) {
    std::vector<Emitter> list(emitters);
    engine::Prefabs::Register(name, [name, removeTime, list](engine::Transform* parent) {
        engine::GameObject* root = engine::GameObject::Create(name, parent);
        root->AddComponent<WrenParticle>(removeTime);
        for (const Emitter& e : list) {
            engine::GameObject* go = engine::GameObject::Create(e.name, root->transform());
            auto* ps = go->AddComponent<engine::ParticleSystem>();
            ps->burstCount = e.burst;
            ps->emissionRate = e.rate;
            ps->duration = e.duration;
            ps->startLifetime = e.lifetime;
            ps->startSize = e.size;
            ps->startSpeed = e.speed;
            ps->startColor = e.color;
            ps->maxParticles = 64;
        }
        return root;
    });
}

}  // namespace

void ParticleManager::RegisterTemplates() {
    // Gold coins thrown out of the pad, and a few slower glints among them.
    Register(kCastCash, 1.0f,
             {{"Coins", 14, 0.0f, 0.3f, 0.6f, 0.28f, 3.5f, {1.0f, 0.82f, 0.15f, 1.0f}},
              {"Glints", 0, 20.0f, 0.3f, 0.5f, 0.14f, 1.2f, {1.0f, 0.97f, 0.7f, 1.0f}}});
    // A quick green sparkle where the bills land.
    Register(kMoneyParticle, 0.6f, {{"Sparkle", 8, 0.0f, 0.1f, 0.45f, 0.2f, 2.2f, {0.45f, 0.95f, 0.45f, 1.0f}}});
    // A soft green and white glow rising over the patient.
    Register(kHeal, 1.5f,
             {{"Glow", 10, 0.0f, 0.2f, 1.0f, 0.34f, 0.9f, {0.3f, 1.0f, 0.55f, 0.9f}},
              {"Motes", 0, 14.0f, 0.7f, 0.8f, 0.16f, 1.4f, {0.92f, 1.0f, 0.95f, 1.0f}}});
}
