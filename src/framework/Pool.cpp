/*
 * Routes spawn and return requests to the engine's object pools and logs the ones that can't be
 * met. The Spawn overloads check their input, let PoolFor choose a pool and leave the rest to it.
 * On the way back no pool name is needed, as the pool is looked up from the instance itself.
 * Nothing is stored here; which instances are out is known to the pools.
 */
#include "framework/Pool.h"

#include <string>

#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ObjectPool.h"
#include "platform/Prefab.h"

using engine::GameObject;
using engine::Log;
using engine::ObjectPool;
using engine::ObjectPools;

namespace {

constexpr const char* kEmptyId = "ID为空，无法生成缓冲池对象";
constexpr const char* kEmptyTemplate = "模板为空，无法生成缓冲池对象";
// {0} is the pool's name and {1} the item's, the order in which the Spawn overloads pass them.
constexpr const char* kNotFound = "缓冲池:{0}，缓冲item:{1},不存在!";
constexpr const char* kEmptyReturn = "回收的缓冲池对象为空";
constexpr const char* kNotPooled = "对象:{0}不属于任何缓冲池，已隐藏";
constexpr const char* kReturnedTwice = "缓冲池对象:{0}已经回收过了";

// The named pool when it holds the template, else the first pool that does. A named pool that
// lacks the template counts as no pool: the caller gets the template from wherever it is held.
ObjectPool* PoolFor(std::string_view id, std::string_view poolID) {
    // The template is checked as well as the name: if pool "a" exists but lacks "coin" and pool
    // "b" holds it, asking for "coin" from "a" takes it from "b".
    if (!poolID.empty())
        if (ObjectPool* p = ObjectPools::Find(poolID); p && p->FindTemplate(id)) return p;
    return ObjectPools::FindByTemplate(id);
}

ObjectPool* PoolFor(const engine::Prefab* item, std::string_view poolID) {
    if (!poolID.empty())
        if (ObjectPool* p = ObjectPools::Find(poolID); p && p->HasTemplate(item)) return p;
    return ObjectPools::FindByTemplate(item);
}

}  // namespace

GameObject* Pool::Spawn(std::string_view id, std::string_view poolID, engine::Transform* parent) {
    if (id.empty()) {
        Log::Error(kEmptyId);
        return nullptr;
    }
    if (ObjectPool* p = PoolFor(id, poolID)) return p->Spawn(id, parent);
    Log::Error(engine::Format(kNotFound, poolID, id));
    return nullptr;
}

GameObject* Pool::Spawn(std::string_view id, std::string_view poolID, const glm::vec3& position,
                        const glm::vec3& angle, engine::Transform* parent) {
    if (id.empty()) {
        Log::Error(kEmptyId);
        return nullptr;
    }
    // The angle is in Euler degrees and the pool wants a quaternion, so it is converted here.
    if (ObjectPool* p = PoolFor(id, poolID)) return p->Spawn(id, position, engine::QuatFromEuler(angle), parent);
    Log::Error(engine::Format(kNotFound, poolID, id));
    return nullptr;
}

GameObject* Pool::Spawn(const engine::Prefab* item, std::string_view poolID, engine::Transform* parent) {
    // Must come before the lookup, and before the error text below, which reads the item's name.
    if (!item) {
        Log::Error(kEmptyTemplate);
        return nullptr;
    }
    if (ObjectPool* p = PoolFor(item, poolID)) return p->Spawn(item, parent);
    Log::Error(engine::Format(kNotFound, poolID, item->name()));
    return nullptr;
}

GameObject* Pool::Spawn(const engine::Prefab* item, std::string_view poolID, const glm::vec3& position,
                        const glm::vec3& angle, engine::Transform* parent) {
    if (!item) {
        Log::Error(kEmptyTemplate);
        return nullptr;
    }
    if (ObjectPool* p = PoolFor(item, poolID)) return p->Spawn(item, position, engine::QuatFromEuler(angle), parent);
    Log::Error(engine::Format(kNotFound, poolID, item->name()));
    return nullptr;
}

void Pool::Remove(GameObject* go) {
    if (!go) {
        Log::Error(kEmptyReturn);
        return;
    }
    // Already on its way out (its parent or scene went): nothing to give back.
    if (go->destroyed()) return;
    ObjectPool* p = ObjectPools::FindByInstance(go);
    if (!p) {
        Log::Error(engine::Format(kNotPooled, go->name()));
        // With no pool to take it back, hiding is all that happens; the object still exists and
        // stays with its owner.
        go->SetActive(false);
        return;
    }
    // A second return of the same instance is logged as a warning, not an error, and needs nothing
    // more from the caller.
    if (p->Despawn(go) == ObjectPool::DespawnResult::alreadyFree) Log::Warning(engine::Format(kReturnedTwice, go->name()));
}

// A null transform is passed on as a null GameObject, so the overload above reports it in the same
// way.
void Pool::Remove(engine::Transform* transform) { Remove(transform ? transform->gameObject() : nullptr); }

void Pool::Remove(engine::Component* component) { Remove(component ? component->gameObject() : nullptr); }

void Pool::RemoveAll(std::string_view id) {
    if (id.empty()) {
        Log::Error(kEmptyReturn);
        return;
    }
    // Several pools may hold a template of this name, so all are visited, whereas Spawn draws from
    // a single one. A name that no pool knows passes without a log entry.
    for (ObjectPool* p : ObjectPools::All())
        if (const engine::Prefab* item = p->FindTemplate(id)) p->DespawnAll(item);
}

void Pool::Clear(std::string_view poolID) {
    if (ObjectPool* p = ObjectPools::Find(poolID)) p->DespawnAll();
}
