#include "platform/TriggerDispatcher.h"

#include "platform/Engine.h"

namespace engine {

namespace {

GameObject* ObjectOf(std::uintptr_t user) { return reinterpret_cast<GameObject*>(user); }

// By index, re-reading the count: a handler may add components to the object.
void Tell(GameObject* receiver, GameObject* other, TriggerEventType type) {
    if (!receiver || receiver->destroyed()) return;
    const auto& components = receiver->components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->destroyed()) continue;
        auto* b = dynamic_cast<Behaviour*>(c);
        if (!b) continue;
        if (type == TriggerEventType::enter)
            b->OnTriggerEnter(other);
        else
            b->OnTriggerExit(other);
        if (receiver->destroyed()) return;
    }
}

}  // namespace

TriggerDispatcher::TriggerDispatcher(PhysicsWorld& world, float fixedDelta) : m_World(world), m_FixedDelta(fixedDelta) {
    m_Hook = Engine::AddHook(FramePhase::fixedStep, [this] { Step(); });
}

TriggerDispatcher::~TriggerDispatcher() { Engine::RemoveHook(m_Hook); }

void TriggerDispatcher::Step() {
    m_World.Step(m_FixedDelta);
    // A handler may move or remove bodies; those changes are reported by the next step.
    for (const TriggerEvent& e : m_World.Events()) Deliver(e);
}

void TriggerDispatcher::Deliver(const TriggerEvent& e) {
    const auto key = std::make_pair(e.bodyA, e.bodyB);
    if (e.type == TriggerEventType::enter) {
        // Both bodies are in the world during the step that reports an enter, so both objects live.
        ObjectRef<GameObject> a(ObjectOf(e.userA));
        ObjectRef<GameObject> b(ObjectOf(e.userB));
        m_Pairs[key] = {a, b};
        Tell(a.get(), b.get(), e.type);
        Tell(b.get(), a.get(), e.type);
        return;
    }
    auto it = m_Pairs.find(key);
    if (it == m_Pairs.end()) return;  // began before this dispatcher existed
    const auto [a, b] = it->second;
    m_Pairs.erase(it);
    Tell(a.get(), b.get(), e.type);
    Tell(b.get(), a.get(), e.type);
}

}  // namespace engine
