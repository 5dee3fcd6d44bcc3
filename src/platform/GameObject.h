#pragma once
// Scene objects: a name, an active flag, a transform, components. Owned by the world; destroyed
// at the end of the frame (or with their scene). Use ObjectRef to hold on to one that may go.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Component.h"
#include "platform/ComponentCast.h"
#include "platform/Transform.h"

namespace engine {

class Scene;
class GameObject;

namespace detail {
void NoteChangeAt(GameObject* go);  // see platform/HierarchyVersion.h
// Raised whenever an object is renamed: what finds an object by its name keeps it while this stands.
inline unsigned g_Renames = 0;
}

class GameObject {
public:
    // Creates an object in the scene being built, or else the active scene.
    static GameObject* Create(std::string name, Transform* parent = nullptr);

    const std::string& name() const { return m_Name; }
    void set_name(std::string n) {
        m_Name = std::move(n);
        ++detail::g_Renames;
    }
    Transform* transform() { return &m_Transform; }
    const Transform* transform() const { return &m_Transform; }
    std::uint64_t instanceId() const { return m_InstanceId; }
    int sceneId() const { return m_SceneId; }
    Scene scene() const;

    bool activeSelf() const { return m_ActiveSelf; }
    // Kept up to date as objects are (de)activated and reparented, so asking costs nothing.
    bool activeInHierarchy() const { return m_ActiveInHierarchy; }
    void SetActive(bool value);
    bool destroyed() const { return m_Destroyed; }
    // The stamp of this object's last change that the UI's kept walks care about, and the latest
    // such change at it or anywhere under it (see platform/HierarchyVersion.h).
    std::uint64_t changeStamp() const { return m_ChangeStamp; }
    std::uint64_t subtreeStamp() const { return m_SubtreeStamp; }

    template <typename T, typename... Args> T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c), detail::FrameHooksOf<T>());
        return raw;
    }
    template <typename T> T* GetComponent() const {
        for (const auto& c : m_Components)
            if (!c->destroyed())
                if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;
    template <typename T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_Components; }

    // The first active object with that name in the loaded scenes.
    static GameObject* Find(std::string_view name);
    // The first active component of that type in the loaded scenes.
    template <typename T> static T* FindObjectOfType();

    static void Destroy(GameObject* go);
    static void Destroy(Component* c);
    static void DestroyImmediate(GameObject* go);
    static void DontDestroyOnLoad(GameObject* go);

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

private:
    friend class World;
    friend class Transform;
    friend class SceneManager;
    friend class Behaviour;
    friend void detail::NoteChangeAt(GameObject* go);
    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> c, std::uint8_t frameHooks);
    // Recomputes the cached active-in-hierarchy flag of this object and, where it changed, below.
    void RefreshActiveInHierarchy();
    void OnParentChanged(bool wasRoot);
    void SetSceneOfTree(int sceneId);
    int RootIndex() const;
    template <typename T> static T* FindIn(const GameObject* go, bool includeInactive);
    template <typename T> static void CollectIn(const GameObject* go, std::vector<T*>& out, bool includeInactive);
    static void ForEachLoadedRoot(bool (*visit)(GameObject*, void*), void* ctx);

    std::string m_Name;
    Transform m_Transform{this};
    std::vector<std::unique_ptr<Component>> m_Components;
    std::uint64_t m_InstanceId = 0;
    int m_SceneId = 0;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = true;
    bool m_Destroyed = false;
    std::uint64_t m_ChangeStamp = 0;
    std::uint64_t m_SubtreeStamp = 0;
};

inline bool Behaviour::runs() const { return m_Enabled && m_Awoken && m_HierarchyActive && !destroyed(); }
// The mirrored flag is the object's active-in-hierarchy, so this is the passes' own test.
inline bool Behaviour::isActiveAndEnabled() const { return runs(); }

// A handle that notices when its object is destroyed.
template <typename T>
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(T* p) : m_Ptr(p), m_Id(p ? p->instanceId() : 0) {}  // NOLINT: implicit on purpose
    T* get() const;
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjectRef& o) const { return m_Id == o.m_Id; }

private:
    T* m_Ptr = nullptr;
    std::uint64_t m_Id = 0;
};

namespace detail {
// The world's generation of each instance slot, published by the world whenever the table moves,
// so that the check below (made for every handle, every frame) is a call-free array read.
struct AliveTable {
    const std::uint32_t* generations = nullptr;
    std::size_t size = 0;
};
inline AliveTable g_AliveTable;
}  // namespace detail

// Whether the object or component with that id still exists (see World::NewId for the ids).
inline bool IsAlive(std::uint64_t instanceId) {
    const std::uint32_t slot = static_cast<std::uint32_t>(instanceId);
    const std::uint32_t generation = static_cast<std::uint32_t>(instanceId >> 32);
    return generation != 0 && slot < detail::g_AliveTable.size && detail::g_AliveTable.generations[slot] == generation;
}

template <typename T> T* ObjectRef<T>::get() const {
    return (m_Ptr && IsAlive(m_Id)) ? m_Ptr : nullptr;
}

template <typename T> T* Component::GetComponent() const { return m_GameObject->GetComponent<T>(); }

template <typename T> T* GameObject::FindIn(const GameObject* go, bool includeInactive) {
    if (go->m_Destroyed || (!includeInactive && !go->m_ActiveSelf)) return nullptr;
    if (T* t = go->GetComponent<T>()) return t;
    for (Transform* c : go->m_Transform.children())
        if (T* t = FindIn<T>(c->gameObject(), includeInactive)) return t;
    return nullptr;
}

template <typename T> void GameObject::CollectIn(const GameObject* go, std::vector<T*>& out, bool includeInactive) {
    if (go->m_Destroyed || (!includeInactive && !go->m_ActiveSelf)) return;
    for (const auto& c : go->m_Components)
        if (!c->destroyed())
            if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    for (Transform* c : go->m_Transform.children()) CollectIn<T>(c->gameObject(), out, includeInactive);
}

template <typename T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    return FindIn<T>(this, includeInactive);
}

template <typename T> void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    CollectIn<T>(this, out, includeInactive);
}

template <typename T> T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &m_Transform; t; t = t->parent())
        if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

template <typename T> T* GameObject::FindObjectOfType() {
    struct Ctx { T* found = nullptr; } ctx;
    ForEachLoadedRoot(
        [](GameObject* root, void* p) {
            auto* c = static_cast<Ctx*>(p);
            c->found = FindIn<T>(root, false);
            return c->found == nullptr;
        },
        &ctx);
    return ctx.found;
}

}  // namespace engine
