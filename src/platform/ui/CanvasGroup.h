#pragma once
// Fades and locks a whole subtree of UI at once. Groups nest by multiplying: a subtree's alpha is
// the product of the alphas of the enabled groups above it, and it is interactable (or blocks the
// pointer) only while every one of them says so, up to and including a group that ignores its
// parents.
#include <algorithm>

#include "platform/Component.h"
#include "platform/HierarchyVersion.h"

namespace engine {

class Transform;

class CanvasGroup : public Behaviour {
public:
    float alpha() const { return m_Alpha; }
    void set_alpha(float v) { m_Alpha = std::clamp(v, 0.0f, 1.0f); }
    bool interactable() const { return m_Interactable; }
    void set_interactable(bool v) { m_Interactable = v; }
    bool blocksRaycasts() const { return m_BlocksRaycasts; }
    void set_blocksRaycasts(bool v) {
        if (v != m_BlocksRaycasts) detail::TouchRaycast();
        m_BlocksRaycasts = v;
    }
    bool ignoreParentGroups() const { return m_IgnoreParentGroups; }
    void set_ignoreParentGroups(bool v) {
        if (v != m_IgnoreParentGroups) detail::TouchRaycast();
        m_IgnoreParentGroups = v;
    }

    struct State {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    // What the groups on `t` and above it make of it.
    static State Effective(const Transform* t);

private:
    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

}  // namespace engine
