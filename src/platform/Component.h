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

#include "platform/Routine.h"

namespace engine {

class GameObject;
class Transform;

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
};

class Behaviour : public Component {
public:
    bool enabled() const { return m_Enabled; }
    void set_enabled(bool value);
    bool isActiveAndEnabled() const;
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

    // Routines
    Coroutine StartCoroutine(Routine routine, std::string name = {});
    void StopCoroutine(const std::string& name);
    void StopCoroutine(Coroutine routine);
    void StopAllCoroutines();

private:
    friend class GameObject;
    friend class World;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_Started = false;
    bool m_StartQueued = false;
    bool m_EnableCalled = false;  // OnEnable ran and OnDisable has not
};

}  // namespace engine
