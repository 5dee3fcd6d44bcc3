#include "platform/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/MeshRenderer.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace engine {

namespace {
constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kMinLength = 1e-4f;
}  // namespace

AnimatorState& Animator::AddState(AnimatorState state) {
    state.length = std::max(state.length, kMinLength);
    const int at = FindState(state.name);
    if (at >= 0) {
        const bool playing = at == m_Current;
        if (playing) RestoreState(at);
        m_States[static_cast<std::size_t>(at)] = std::move(state);
        if (playing) Apply();
        return m_States[static_cast<std::size_t>(at)];
    }
    if (m_Default.empty()) m_Default = state.name;
    m_States.push_back(std::move(state));
    return m_States.back();
}

void Animator::AddTransition(AnimatorTransition transition) { m_Transitions.push_back(std::move(transition)); }

void Animator::AddTriggerForEveryState() {
    for (const AnimatorState& s : m_States) {
        AnimatorTransition t;
        t.to = s.name;
        t.trigger = s.name;
        m_Transitions.push_back(std::move(t));
    }
}

void Animator::set_defaultState(std::string_view name) {
    if (FindState(name) < 0) {
        Log::Warning("Animator: no state \"" + std::string(name) + "\" to start in");
        return;
    }
    m_Default = std::string(name);
}

int Animator::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < m_States.size(); ++i)
        if (m_States[i].name == name) return static_cast<int>(i);
    return -1;
}

// --- parameters ---

void Animator::SetTrigger(std::string_view name) {
    if (!IsTriggerSet(name)) m_Triggers.emplace_back(name);
}

void Animator::ResetTrigger(std::string_view name) {
    m_Triggers.erase(std::remove(m_Triggers.begin(), m_Triggers.end(), name), m_Triggers.end());
}

bool Animator::IsTriggerSet(std::string_view name) const {
    return std::find(m_Triggers.begin(), m_Triggers.end(), name) != m_Triggers.end();
}

void Animator::SetBool(std::string_view name, bool value) {
    for (auto& [n, v] : m_Bools)
        if (n == name) {
            v = value;
            return;
        }
    m_Bools.emplace_back(std::string(name), value);
}

bool Animator::GetBool(std::string_view name) const {
    for (const auto& [n, v] : m_Bools)
        if (n == name) return v;
    return false;
}

// --- playing ---

const std::string& Animator::currentStateName() const {
    static const std::string none;
    return m_Current >= 0 ? m_States[static_cast<std::size_t>(m_Current)].name : none;
}

float Animator::normalizedTime() const {
    if (m_Current < 0) return 0.0f;
    const AnimatorState& s = m_States[static_cast<std::size_t>(m_Current)];
    const float n = m_Time / s.length;
    return s.loop ? n : std::min(n, 1.0f);
}

void Animator::Play(std::string_view name, float normalizedTime) {
    const int at = FindState(name);
    if (at < 0) {
        Log::Warning("Animator: no state \"" + std::string(name) + "\" to play");
        return;
    }
    Enter(at, normalizedTime);
}

void Animator::Enter(int state, float normalizedTime) {
    if (m_Current >= 0) RestoreState(m_Current);
    m_Current = state;
    const AnimatorState& s = m_States[static_cast<std::size_t>(state)];
    m_Time = std::clamp(normalizedTime, 0.0f, 1.0f) * s.length;
    ++m_Changes;
    Apply();
}

bool Animator::TakeTransition() {
    const std::string& current = currentStateName();
    for (const AnimatorTransition& t : m_Transitions) {
        if (!t.from.empty() && t.from != current) continue;
        // A transition from any state does not restart the state it leads to.
        if (t.from.empty() && t.to == current) continue;
        if (!t.trigger.empty() && !IsTriggerSet(t.trigger)) continue;
        if (!t.boolName.empty() && GetBool(t.boolName) != t.boolValue) continue;
        if (t.trigger.empty() && t.boolName.empty()) continue;  // no condition: never taken
        const int to = FindState(t.to);
        if (to < 0) continue;
        if (!t.trigger.empty()) ResetTrigger(t.trigger);
        Enter(to, 0.0f);
        return true;
    }
    return false;
}

void Animator::Step(float dt) {
    if (m_States.empty()) return;
    if (m_Current < 0) Enter(std::max(FindState(m_Default), 0), 0.0f);
    // A few transitions in a row at most, so a cycle of bool transitions cannot hang a frame.
    for (int i = 0; i < 4 && TakeTransition(); ++i) {}
    const AnimatorState& s = m_States[static_cast<std::size_t>(m_Current)];
    m_Time += std::max(dt, 0.0f) * speed;
    if (!s.loop && m_Time >= s.length) {
        m_Time = s.length;
        if (!s.next.empty()) {
            const int next = FindState(s.next);
            if (next >= 0 && next != m_Current) {
                Enter(next, 0.0f);
                return;
            }
        }
    }
    Apply();
}

void Animator::Rebind() {
    if (m_Current >= 0) RestoreState(m_Current);
    m_Current = -1;
    m_Time = 0.0f;
    m_Triggers.clear();
    if (!m_States.empty()) Enter(std::max(FindState(m_Default), 0), 0.0f);
}

void Animator::Awake() {
    if (m_Current < 0 && !m_States.empty()) Enter(std::max(FindState(m_Default), 0), 0.0f);
}

// A pooled figure that is handed out again starts over in its default state, as a fresh one would.
void Animator::OnEnable() {
    if (m_Current >= 0) Rebind();
}

void Animator::Update() { Step(Time::deltaTime()); }

void Animator::OnDisable() {
    if (m_Current >= 0) RestoreState(m_Current);
}

// --- channels ---

// A channel without a target moves the animator's own object; one whose target has gone does nothing.
GameObject* Animator::TargetOf(const AnimatorChannel& c) const {
    if (c.target == ObjectRef<GameObject>()) return gameObject();
    return c.target.get();
}

Animator::Rest* Animator::RestFor(GameObject* target, AnimatedProperty property) {
    for (Rest& r : m_Rests)
        if (r.property == property && r.target.get() == target) return &r;
    Rest r;
    r.target = target;
    r.property = property;
    Transform* t = target->transform();
    switch (property) {
        case AnimatedProperty::localPosition: r.value = t->localPosition(); break;
        case AnimatedProperty::localEulerAngles: {
            // Kept as signed angles, so that small offsets around 0 do not wrap through 360.
            glm::vec3 e = t->localEulerAngles();
            for (int i = 0; i < 3; ++i)
                if (e[i] > 180.0f) e[i] -= 360.0f;
            r.value = e;
            break;
        }
        case AnimatedProperty::localScale: r.value = t->localScale(); break;
        case AnimatedProperty::alpha: {
            std::vector<MeshRenderer*> renderers;
            target->GetComponentsInChildren(renderers, true);
            for (MeshRenderer* m : renderers) {
                r.renderers.emplace_back(m);
                r.alphas.push_back(m->color.a);
            }
            r.value = glm::vec3(0.0f);
            break;
        }
    }
    m_Rests.push_back(std::move(r));
    return &m_Rests.back();
}

void Animator::Write(Rest& rest, const glm::vec3& value) {
    GameObject* go = rest.target.get();
    if (!go) return;
    Transform* t = go->transform();
    switch (rest.property) {
        case AnimatedProperty::localPosition: t->set_localPosition(value); break;
        case AnimatedProperty::localEulerAngles: t->set_localEulerAngles(value); break;
        case AnimatedProperty::localScale: t->set_localScale(value); break;
        case AnimatedProperty::alpha: {
            // value.x is added to each renderer's own resting alpha.
            for (std::size_t i = 0; i < rest.renderers.size(); ++i)
                if (MeshRenderer* m = rest.renderers[i].get()) m->color.a = std::clamp(rest.alphas[i] + value.x, 0.0f, 1.0f);
            break;
        }
    }
}

void Animator::Apply() {
    if (m_Current < 0) return;
    const AnimatorState& s = m_States[static_cast<std::size_t>(m_Current)];
    const float n = normalizedTime();
    for (const AnimatorChannel& c : s.channels) {
        GameObject* target = TargetOf(c);
        if (!target) continue;
        Rest* rest = RestFor(target, c.property);
        if (!rest->target) continue;
        const float wave = std::sin(kTwoPi * (c.cycles * n + c.phase));
        const glm::vec3 delta = c.offset + c.amplitude * wave;
        Write(*rest, rest->property == AnimatedProperty::alpha ? delta : rest->value + delta);
    }
}

void Animator::RestoreState(int state) {
    const AnimatorState& s = m_States[static_cast<std::size_t>(state)];
    for (const AnimatorChannel& c : s.channels) {
        GameObject* target = TargetOf(c);
        if (!target) continue;
        for (Rest& r : m_Rests)
            if (r.property == c.property && r.target.get() == target)
                Write(r, r.property == AnimatedProperty::alpha ? glm::vec3(0.0f) : r.value);
    }
}

}  // namespace engine
