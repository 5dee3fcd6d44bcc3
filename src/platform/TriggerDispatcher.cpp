#include "platform/TriggerDispatcher.h"

#include <algorithm>

#include "platform/Engine.h"

namespace engine {

namespace {

GameObject* ObjectOf(std::uintptr_t user) { return reinterpret_cast<GameObject*>(user); }

enum class Heard { enter, stay, exit };

Heard HeardOf(TriggerEventType type) { return type == TriggerEventType::enter ? Heard::enter : Heard::exit; }

// By index, re-reading the count: a handler may add components to the object.
void Tell(GameObject* receiver, GameObject* other, Heard what) {
    if (!receiver || receiver->destroyed()) return;
    const auto& components = receiver->components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->destroyed()) continue;
        auto* b = dynamic_cast<Behaviour*>(c);
        if (!b) continue;
        switch (what) {
            case Heard::enter: b->OnTriggerEnter(other); break;
            case Heard::stay: b->OnTriggerStay(other); break;
            case Heard::exit: b->OnTriggerExit(other); break;
        }
        if (receiver->destroyed()) return;
    }
}

}  // namespace

TriggerDispatcher::TriggerDispatcher(PhysicsWorld& world, float fixedDelta, bool joinFixedStep)
    : m_World(world), m_FixedDelta(fixedDelta) {
    if (joinFixedStep) m_Hook = Engine::AddHook(FramePhase::fixedStep, [this] { Step(); });
}

TriggerDispatcher::~TriggerDispatcher() {
    if (m_Hook) Engine::RemoveHook(m_Hook);
}

void TriggerDispatcher::Step() {
    if (m_BeforeStep) m_BeforeStep();
    m_World.Step(m_FixedDelta);
    // A handler may move or remove bodies; those changes are reported by the next step (they go to
    // the world's pending list, not to this one).
    const std::vector<TriggerEvent>& events = m_World.Events();
    if (!m_ReportStay) {
        for (const TriggerEvent& e : events) Deliver(e);
        return;
    }
    std::size_t firstEnter = events.size();
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].type == TriggerEventType::exit) {
            Deliver(events[i]);
        } else if (firstEnter == events.size()) {
            firstEnter = i;
        }
    }
    // Pairs that were touching before this step and still are (the exits are gone from m_Pairs).
    m_Staying.clear();
    for (const auto& [key, objects] : m_Pairs) m_Staying.push_back(objects);
    for (const auto& [a, b] : m_Staying) {
        Tell(a.get(), b.get(), Heard::stay);
        Tell(b.get(), a.get(), Heard::stay);
    }
    for (std::size_t i = firstEnter; i < events.size(); ++i)
        if (events[i].type == TriggerEventType::enter) Deliver(events[i]);
}

void TriggerDispatcher::Deliver(const TriggerEvent& e) {
    const PairKey key(e.bodyA, e.bodyB);
    auto it = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), key,
                               [](const std::pair<PairKey, Touching>& p, const PairKey& k) { return p.first < k; });
    const bool known = it != m_Pairs.end() && it->first == key;
    if (e.type == TriggerEventType::enter) {
        // Both bodies are in the world during the step that reports an enter, so both objects live.
        ObjectRef<GameObject> a(ObjectOf(e.userA));
        ObjectRef<GameObject> b(ObjectOf(e.userB));
        if (known) it->second = {a, b};
        else m_Pairs.insert(it, {key, {a, b}});
        Tell(a.get(), b.get(), HeardOf(e.type));
        Tell(b.get(), a.get(), HeardOf(e.type));
        return;
    }
    if (!known) return;  // began before this dispatcher existed
    const auto [a, b] = it->second;
    m_Pairs.erase(it);
    Tell(a.get(), b.get(), HeardOf(e.type));
    Tell(b.get(), a.get(), HeardOf(e.type));
}

}  // namespace engine
