#pragma once
// Templates: named builder functions that make a fresh object tree. Instantiating one builds the
// whole tree first and then wakes it, as instantiating a template does in the engine.
#include <functional>
#include <string>

#include "platform/GameObject.h"

namespace engine {

class Prefab {
public:
    using Builder = std::function<GameObject*(Transform* parent)>;
    Prefab(std::string name, Builder builder) : m_Name(std::move(name)), m_Builder(std::move(builder)) {}
    const std::string& name() const { return m_Name; }
    GameObject* Build(Transform* parent) const { return m_Builder(parent); }

private:
    std::string m_Name;
    Builder m_Builder;
};

class Prefabs {
public:
    // Registering a name again replaces the template (tests use their own).
    static const Prefab* Register(const std::string& name, Prefab::Builder builder);
    static const Prefab* Find(const std::string& name);
    static void Clear();
};

GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);

}  // namespace engine
