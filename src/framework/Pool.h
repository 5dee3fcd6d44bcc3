#pragma once
// The game's front to the object pools: characters, figures, bills, buckets, effects and tips are
// taken from named pools and given back, never built or destroyed during play.
//
// A pool is found by its name or, when none is given or no pool has that name, by the template
// asked for. Every misuse is logged as an error and a spawn then returns none. Angles are Euler
// degrees. Without a pose an instance sits at its parent's origin with no local rotation.
#include <string_view>

#include <glm/glm.hpp>

namespace engine {
class Component;
class GameObject;
class Prefab;
class Transform;
}  // namespace engine

class Pool {
public:
    // Counter for the names of pools declared without one ("0", "1", ...).
    static inline int idTempIndex = 0;

    // By template name.
    static engine::GameObject* Spawn(std::string_view id, std::string_view poolID, engine::Transform* parent = nullptr);
    static engine::GameObject* Spawn(std::string_view id, std::string_view poolID, const glm::vec3& position,
                                     const glm::vec3& angle, engine::Transform* parent = nullptr);
    // By template.
    static engine::GameObject* Spawn(const engine::Prefab* item, std::string_view poolID,
                                     engine::Transform* parent = nullptr);
    static engine::GameObject* Spawn(const engine::Prefab* item, std::string_view poolID, const glm::vec3& position,
                                     const glm::vec3& angle, engine::Transform* parent = nullptr);

    // Gives an instance back to the pool that holds it. An object that no pool holds is an error;
    // it is hidden all the same, so it leaves the scene as the caller meant.
    static void Remove(engine::GameObject* go);
    static void Remove(engine::Transform* transform);
    static void Remove(engine::Component* component);
    // Gives back every handed-out instance of the template of that name.
    static void RemoveAll(std::string_view id);
    // Gives back every handed-out instance of the pool of that name; nothing for an unknown name.
    static void Clear(std::string_view poolID);
};
