#pragma once
// Components live on scene objects; behaviours are components with the engine's hooks.
//
// Hook order, as the game relies on it:
//   Awake (object created or its scene activated, scene order) -> OnEnable
//   Start (once, before the behaviour's first Update)
//   FixedUpdate (every 0.02 s of game time; trigger contacts are reported after it)
//   Update -> routines -> LateUpdate -> drawing (OnGUI) -> end-of-frame routines
//   OnDisable -> OnDestroy (destroyed, or its scene unloaded)
//   OnApplicationPause / OnApplicationFocus / OnApplicationQuit
#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Behaviour;

// The per-frame hooks a behaviour takes part in. The frame's passes keep one list per hook, so a
// behaviour without, say, an Update of its own (most mesh renderers, for one) costs no pass
// anything. Found from the type when the component is added.
enum BehaviourHook : std::uint8_t {
    kHookFixedUpdate = 1 << 0,
    kHookUpdate = 1 << 1,
    kHookLateUpdate = 1 << 2,
    kHookOnGUI = 1 << 3,
    kAllFrameHooks = kHookFixedUpdate | kHookUpdate | kHookLateUpdate | kHookOnGUI,
};

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject* gameObject() const { return m_GameObject; }
    Transform* transform() const;
    const std::string& name() const;
    std::uint64_t instanceId() const { return m_InstanceId; }
    bool destroyed() const { return m_Destroyed; }

    template <typename T> T* GetComponent() const;

private:
    friend class GameObject;
    friend class World;
    GameObject* m_GameObject = nullptr;
    std::uint64_t m_InstanceId = 0;
    bool m_Destroyed = false;
    bool m_IsBehaviour = false;
};

class Behaviour : public Component {
public:
    bool enabled() const { return m_Enabled; }
    void set_enabled(bool value);
    inline bool isActiveAndEnabled() const;  // defined with GameObject
    bool started() const { return m_Started; }

    // Hooks
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    // Trigger contacts: `other` is the object whose trigger volume began or ended touching ours.
    virtual void OnTriggerEnter(GameObject* /*other*/) {}
    virtual void OnTriggerExit(GameObject* /*other*/) {}
    // Every fixed step after the enter while the overlap lasts, for worlds whose dispatcher reports
    // it (the hospital's does not; the dentist's canvas does).
    virtual void OnTriggerStay(GameObject* /*other*/) {}

    // Routines
    Coroutine StartCoroutine(Routine routine, std::string name = {});
    void StopCoroutine(const std::string& name);
    void StopCoroutine(Coroutine routine);
    void StopAllCoroutines();

    // Which of the frame hooks this behaviour's type overrides (BehaviourHook bits).
    std::uint8_t frameHooks() const { return m_Hooks; }

    // The passes' test: enabled, awake, not destroyed, and on an object active in the hierarchy.
    inline bool runs() const;

    // Hook lists the behaviour is in; internal to the world (positions in each list, -1 when not).
    static constexpr int kListCount = 5;  // the four frame hooks, then every behaviour

private:
    friend class GameObject;
    friend class World;
    std::int32_t m_Slots[kListCount] = {-1, -1, -1, -1, -1};
    std::uint8_t m_Hooks = kAllFrameHooks;
    // The object's active-in-hierarchy flag, mirrored here so a pass's test reads the behaviour
    // alone (a crowd's behaviours are spread over far more memory than the caches hold).
    bool m_HierarchyActive = true;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_Started = false;
    bool m_StartQueued = false;
    bool m_EnableCalled = false;  // OnEnable ran and OnDisable has not
};

namespace detail {
// A hook counts as overridden unless naming it on T gives the base class's own member; anything
// unusual (a hidden overload, a private override) counts as overridden, which only costs a call.
template <typename T> concept InheritsFixedUpdate =
    std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>;
template <typename T> concept InheritsUpdate = std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>;
template <typename T> concept InheritsLateUpdate =
    std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>;
template <typename T> concept InheritsOnGUI = std::is_same_v<decltype(&T::OnGUI), void (Behaviour::*)()>;

template <typename T> constexpr std::uint8_t FrameHooksOf() {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return 0;
    } else {
        std::uint8_t m = 0;
        if constexpr (!InheritsFixedUpdate<T>) m |= kHookFixedUpdate;
        if constexpr (!InheritsUpdate<T>) m |= kHookUpdate;
        if constexpr (!InheritsLateUpdate<T>) m |= kHookLateUpdate;
        if constexpr (!InheritsOnGUI<T>) m |= kHookOnGUI;
        return m;
    }
}
}  // namespace detail

}  // namespace engine
