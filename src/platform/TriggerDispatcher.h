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
//
// With reportStay, every pair that was touching before a step and still is after it is also told
// OnTriggerStay, after that step's exits and before its enters. A world whose owner must move its
// bodies just before each step (colliders that follow UI rectangles) sets beforeStep.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Physics.h"

namespace engine {

class TriggerDispatcher {
public:
    // Joins the engine's fixed step (every 0.02 s of game time) until destroyed, unless its owner
    // calls Step itself (joinFixedStep false).
    explicit TriggerDispatcher(PhysicsWorld& world, float fixedDelta = 0.02f, bool joinFixedStep = true);
    ~TriggerDispatcher();
    TriggerDispatcher(const TriggerDispatcher&) = delete;
    TriggerDispatcher& operator=(const TriggerDispatcher&) = delete;

    // One step of the world and the delivery of its events (the fixed hook calls it).
    void Step();
    void set_reportStay(bool v) { m_ReportStay = v; }
    void set_beforeStep(std::function<void()> fn) { m_BeforeStep = std::move(fn); }
    // Pairs that are touching now, for tests and diagnostics.
    std::size_t touchingPairs() const { return m_Pairs.size(); }

private:
    void Deliver(const TriggerEvent& e);

    PhysicsWorld& m_World;
    float m_FixedDelta;
    int m_Hook = 0;
    bool m_ReportStay = false;
    std::function<void()> m_BeforeStep;
    std::vector<std::pair<ObjectRef<GameObject>, ObjectRef<GameObject>>> m_Staying;
    // The touching pairs by their bodies, kept sorted (stays are told in this order); a list that
    // keeps its storage takes no allocation for a pair that begins once it has held as many.
    using PairKey = std::pair<BodyId, BodyId>;
    using Touching = std::pair<ObjectRef<GameObject>, ObjectRef<GameObject>>;
    std::vector<std::pair<PairKey, Touching>> m_Pairs;
};

}  // namespace engine
