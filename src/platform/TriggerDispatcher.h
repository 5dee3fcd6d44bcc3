#pragma once
// Steps one physics world on the engine's fixed step and tells both objects of each pair whose
// overlap began or ended: every behaviour on the object gets OnTriggerEnter / OnTriggerExit with
// the other object, once per change.
//
// The world's bodies must carry their GameObject as user value
// (reinterpret_cast<std::uintptr_t>(GameObject*)), and an owner removes its body before the object
// goes (CharacterController and the hospital's solids do). An exit that the removal causes comes a
// step later, when the object may be gone: the pair's objects are held by reference from the enter
// on, so a gone object is skipped and the other side still hears the exit.
#include <cstdint>
#include <map>
#include <utility>

#include "platform/GameObject.h"
#include "platform/Physics.h"

namespace engine {

class TriggerDispatcher {
public:
    // Joins the engine's fixed step (every 0.02 s of game time) until destroyed.
    explicit TriggerDispatcher(PhysicsWorld& world, float fixedDelta = 0.02f);
    ~TriggerDispatcher();
    TriggerDispatcher(const TriggerDispatcher&) = delete;
    TriggerDispatcher& operator=(const TriggerDispatcher&) = delete;

    // One step of the world and the delivery of its events (the fixed hook calls it).
    void Step();
    // Pairs that are touching now, for tests and diagnostics.
    std::size_t touchingPairs() const { return m_Pairs.size(); }

private:
    void Deliver(const TriggerEvent& e);

    PhysicsWorld& m_World;
    float m_FixedDelta;
    int m_Hook = 0;
    std::map<std::pair<BodyId, BodyId>, std::pair<ObjectRef<GameObject>, ObjectRef<GameObject>>> m_Pairs;
};

}  // namespace engine
