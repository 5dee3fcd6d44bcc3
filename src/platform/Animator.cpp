#include "platform/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Log.h"
#include "platform/MeshRenderer.h"
#include "platform/Time.h"
#include "platform/Transform.h"

namespace engine {

namespace {
constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kMinLength = 1e-4f;

// The picture-only animators that stepped since the last picture, in the order they first did. One
// that leaves leaves a hole; the list is emptied by every picture. Never destroyed, so an animator
// torn down at exit still finds it.
std::vector<Animator*>& Owed() {
    static auto* owed = new std::vector<Animator*>();
    return *owed;
}
// Holes in the list. Headless, no picture ever empties it while characters come and go all day, so
// once holes are most of it the list closes up, keeping its order.
std::size_t g_OwedHoles = 0;

void CloseUpOwed() {
    std::vector<Animator*>& owed = Owed();
    std::size_t out = 0;
    for (Animator* a : owed)
        if (a) owed[out++] = a;
    owed.resize(out);
    g_OwedHoles = 0;
}
// Whether offset + amplitude * wave is the offset itself, to the bit, for every finite wave: an
// amplitude of +0 makes the product a zero whose sign is the wave's, and adding a zero of either
// sign leaves any offset but -0 as it is.
bool IsStill(const glm::vec3& offset, const glm::vec3& amplitude) {
    const glm::vec3 zero(0.0f);
    if (std::memcmp(&amplitude, &zero, sizeof zero) != 0) return false;
    for (int i = 0; i < 3; ++i)
        if (offset[i] == 0.0f && std::signbit(offset[i])) return false;
    return true;
}
}  // namespace

Animator::~Animator() { Unlist(); }

void Animator::Unlist() {
    if (m_OwedIndex < 0) return;
    std::vector<Animator*>& owed = Owed();
    const auto at = static_cast<std::size_t>(m_OwedIndex);
    if (at < owed.size() && owed[at] == this) {
        owed[at] = nullptr;
        ++g_OwedHoles;
    }
    m_OwedIndex = -1;
    if (g_OwedHoles > 64 && g_OwedHoles * 2 > owed.size()) {
        CloseUpOwed();
        for (std::size_t i = 0; i < owed.size(); ++i) owed[i]->m_OwedIndex = static_cast<int>(i);
    }
}

void Animator::Pose() {
    if (!m_PictureOnly) {
        Apply();
        return;
    }
    if (m_OwedIndex >= 0 || m_Current < 0) return;
    std::vector<Animator*>& owed = Owed();
    m_OwedIndex = static_cast<int>(owed.size());
    owed.push_back(this);
}

void Animator::set_pictureOnly(bool value) {
    if (value == m_PictureOnly) return;
    const bool owes = m_OwedIndex >= 0;
    Unlist();
    m_PictureOnly = value;
    if (!value && owes) Apply();
}

void Animator::PoseForPicture() {
    std::vector<Animator*>& owed = Owed();
    // Indices, not iterators: nothing an Apply does adds to the list, but stay safe if it did.
    for (std::size_t i = 0; i < owed.size(); ++i) {
        Animator* a = owed[i];
        if (!a) continue;
        a->m_OwedIndex = -1;
        a->Apply();
    }
    owed.clear();
    g_OwedHoles = 0;
}

std::size_t Animator::posesOwed() {
    const std::vector<Animator*>& owed = Owed();
    return static_cast<std::size_t>(std::count_if(owed.begin(), owed.end(), [](Animator* a) { return a; }));
}

std::size_t Animator::owedListLength() { return Owed().size(); }

AnimatorState& Animator::AddState(AnimatorState state) {
    state.length = std::max(state.length, kMinLength);
    m_Resolved = false;
    const int at = FindState(state.name);
    if (at >= 0) {
        const bool playing = at == m_Current;
        if (playing) RestoreCurrent();
        m_States[static_cast<std::size_t>(at)] = std::move(state);
        if (playing) {
            CacheCurrent();
            Bind(at);
            Pose();
        }
        return m_States[static_cast<std::size_t>(at)];
    }
    if (m_Default.empty()) m_Default = state.name;
    m_States.push_back(std::move(state));
    return m_States.back();
}

void Animator::AddTransition(AnimatorTransition transition) {
    m_Transitions.push_back(std::move(transition));
    m_Resolved = false;
}

void Animator::AddTriggerForEveryState() {
    for (const AnimatorState& s : m_States) {
        AnimatorTransition t;
        t.to = s.name;
        t.trigger = s.name;
        m_Transitions.push_back(std::move(t));
    }
    m_Resolved = false;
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

void Animator::Resolve() {
    const std::size_t n = m_States.size();
    m_Leaving.assign(n, {});
    m_Next.assign(n, -1);
    for (std::size_t i = 0; i < n; ++i)
        if (!m_States[i].next.empty()) m_Next[i] = FindState(m_States[i].next);
    for (const AnimatorTransition& t : m_Transitions) {
        if (t.trigger.empty() && t.boolName.empty()) continue;  // no condition: never taken
        Resolved r;
        r.to = FindState(t.to);
        if (r.to < 0) continue;
        if (!t.trigger.empty()) r.trigger = ParamIndex(m_TriggerNames, m_TriggerSet, t.trigger);
        if (!t.boolName.empty()) r.boolParam = ParamIndex(m_BoolNames, m_BoolValues, t.boolName);
        r.boolValue = t.boolValue;
        if (!t.from.empty()) {
            const int from = FindState(t.from);
            if (from >= 0) m_Leaving[static_cast<std::size_t>(from)].push_back(r);
            continue;
        }
        // A transition from any state does not restart the state it leads to.
        for (std::size_t i = 0; i < n; ++i)
            if (static_cast<int>(i) != r.to) m_Leaving[i].push_back(r);
    }
    m_Resolved = true;
    CacheCurrent();
}

void Animator::CacheCurrent() {
    if (m_Current < 0) {
        m_CurrentName.clear();
        return;
    }
    const AnimatorState& s = m_States[static_cast<std::size_t>(m_Current)];
    m_CurrentName = s.name;
    m_CurrentLength = s.length;
    m_CurrentLoops = s.loop;
    m_CurrentHasBoolExit = true;  // until the transitions are resolved
    if (m_Resolved) {
        m_CurrentHasBoolExit = false;
        for (const Resolved& t : m_Leaving[static_cast<std::size_t>(m_Current)])
            if (t.trigger < 0) m_CurrentHasBoolExit = true;
    }
}

// --- parameters ---

int Animator::FindParam(const std::vector<std::string>& names, std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

int Animator::ParamIndex(std::vector<std::string>& names, std::vector<char>& values, std::string_view name) {
    const int at = FindParam(names, name);
    if (at >= 0) return at;
    names.emplace_back(name);
    values.push_back(0);
    return static_cast<int>(names.size()) - 1;
}

void Animator::SetTrigger(std::string_view name) {
    char& set = m_TriggerSet[static_cast<std::size_t>(ParamIndex(m_TriggerNames, m_TriggerSet, name))];
    if (!set) ++m_TriggersSet;
    set = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    const int at = FindParam(m_TriggerNames, name);
    if (at < 0 || !m_TriggerSet[static_cast<std::size_t>(at)]) return;
    m_TriggerSet[static_cast<std::size_t>(at)] = 0;
    --m_TriggersSet;
}

void Animator::ResetAllTriggers() {
    if (m_TriggersSet == 0) return;
    std::fill(m_TriggerSet.begin(), m_TriggerSet.end(), 0);
    m_TriggersSet = 0;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const int at = FindParam(m_TriggerNames, name);
    return at >= 0 && m_TriggerSet[static_cast<std::size_t>(at)];
}

void Animator::SetBool(std::string_view name, bool value) {
    m_BoolValues[static_cast<std::size_t>(ParamIndex(m_BoolNames, m_BoolValues, name))] = value ? 1 : 0;
}

bool Animator::GetBool(std::string_view name) const {
    const int at = FindParam(m_BoolNames, name);
    return at >= 0 && m_BoolValues[static_cast<std::size_t>(at)];
}

// --- playing ---

const std::string& Animator::currentStateName() const {
    return m_CurrentName;
}

float Animator::normalizedTime() const {
    if (m_Current < 0) return 0.0f;
    const float n = m_Time / m_CurrentLength;
    return m_CurrentLoops ? n : std::min(n, 1.0f);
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
    if (m_Current >= 0) RestoreCurrent();
    m_Current = state;
    CacheCurrent();
    m_Time = std::clamp(normalizedTime, 0.0f, 1.0f) * m_CurrentLength;
    ++m_Changes;
    Bind(state);
    Pose();
}

void Animator::Bind(int state) {
    m_Bindings.clear();
    const AnimatorState& s = m_States[static_cast<std::size_t>(state)];
    for (const AnimatorChannel& c : s.channels) {
        GameObject* target = TargetOf(c);
        if (!target) continue;
        Binding b;
        b.restIndex = RestFor(target, c.property);
        const Rest& r = m_Rests[static_cast<std::size_t>(b.restIndex)];
        b.target = r.target;
        b.property = c.property;
        b.rest = r.value;
        b.offset = c.offset;
        b.amplitude = c.amplitude;
        b.cycles = c.cycles;
        b.phase = c.phase;
        b.still = IsStill(c.offset, c.amplitude);
        m_Bindings.push_back(b);
    }
}

bool Animator::TakeTransition() {
    if (!m_Resolved) Resolve();
    // The usual frame: no trigger waiting and nothing but triggers can lead out.
    if (m_TriggersSet == 0 && !m_CurrentHasBoolExit) return false;
    for (const Resolved& t : m_Leaving[static_cast<std::size_t>(m_Current)]) {
        if (t.trigger >= 0 && !m_TriggerSet[static_cast<std::size_t>(t.trigger)]) continue;
        if (t.boolParam >= 0 && (m_BoolValues[static_cast<std::size_t>(t.boolParam)] != 0) != t.boolValue) continue;
        if (t.trigger >= 0) {
            m_TriggerSet[static_cast<std::size_t>(t.trigger)] = 0;
            --m_TriggersSet;
        }
        Enter(t.to, 0.0f);
        return true;
    }
    return false;
}

void Animator::Step(float dt) {
    if (m_States.empty()) return;
    if (!m_Resolved) Resolve();
    if (m_Current < 0) Enter(std::max(FindState(m_Default), 0), 0.0f);
    // A few transitions in a row at most, so a cycle of bool transitions cannot hang a frame.
    for (int i = 0; i < 4 && TakeTransition(); ++i) {}
    m_Time += std::max(dt, 0.0f) * speed;
    if (!m_CurrentLoops && m_Time >= m_CurrentLength) {
        m_Time = m_CurrentLength;
        const int next = m_Next[static_cast<std::size_t>(m_Current)];
        if (next >= 0 && next != m_Current) {
            Enter(next, 0.0f);
            return;
        }
    }
    Pose();
}

void Animator::Rebind() {
    if (m_Current >= 0) RestoreCurrent();
    m_Current = -1;
    CacheCurrent();
    m_Time = 0.0f;
    ResetAllTriggers();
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
    Unlist();  // a hidden figure shows no pose
    if (m_Current >= 0) RestoreCurrent();
}

// --- channels ---

// A channel without a target moves the animator's own object; one whose target has gone does nothing.
GameObject* Animator::TargetOf(const AnimatorChannel& c) const {
    if (c.target == ObjectRef<GameObject>()) return gameObject();
    return c.target.get();
}

int Animator::RestFor(GameObject* target, AnimatedProperty property) {
    for (std::size_t i = 0; i < m_Rests.size(); ++i)
        if (m_Rests[i].property == property && m_Rests[i].target.get() == target) return static_cast<int>(i);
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
    return static_cast<int>(m_Rests.size()) - 1;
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

void Animator::WriteBinding(Binding& b, const glm::vec3& value) {
    GameObject* go = b.target.get();
    if (!go) return;  // gone since the state was entered
    Transform* t = go->transform();
    switch (b.property) {
        case AnimatedProperty::localPosition: t->set_localPosition(value); break;
        case AnimatedProperty::localEulerAngles: {
            // Bits, as the transform compares them: the same angles give the same rotation.
            const glm::quat held = t->localRotation();
            if (std::memcmp(&value, &b.writtenAngles, sizeof value) == 0 &&
                std::memcmp(&held, &b.writtenRotation, sizeof held) == 0)
                break;
            t->set_localEulerAngles(value);
            b.writtenAngles = value;
            b.writtenRotation = t->localRotation();
            break;
        }
        case AnimatedProperty::localScale: t->set_localScale(value); break;
        case AnimatedProperty::alpha: Write(m_Rests[static_cast<std::size_t>(b.restIndex)], value); break;
    }
}

void Animator::Apply() {
    if (m_Current < 0) return;
    m_Posed = true;
    const float n = normalizedTime();
    for (Binding& b : m_Bindings) {
        glm::vec3 delta = b.offset;
        if (!b.still) delta = b.offset + b.amplitude * std::sin(kTwoPi * (b.cycles * n + b.phase));
        WriteBinding(b, b.property == AnimatedProperty::alpha ? delta : b.rest + delta);
    }
}

void Animator::RestoreCurrent() {
    if (m_PictureOnly && !m_Posed) return;  // its targets never left their rest
    m_Posed = false;
    for (Binding& b : m_Bindings)
        WriteBinding(b, b.property == AnimatedProperty::alpha ? glm::vec3(0.0f) : b.rest);
}

}  // namespace engine
