/*
 * Turns the listed items into template settings, then adds them to the pool found under the
 * container's name or to one created for it. Awake does all the registration; Start then destroys
 * the container's object.
 */
#include "framework/PoolContainer.h"

#include "framework/Pool.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ObjectPool.h"

namespace Wren {

void PoolContainer::Awake() {
    if (m_Items.empty()) return;
    // The counter also advances when a named pool is created, so generated numbers can skip
    // values.
    const std::string poolName = m_PoolName.empty() ? std::to_string(Pool::idTempIndex) : m_PoolName;

    std::vector<engine::PoolTemplateSettings> entries;
    entries.reserve(m_Items.size());
    for (const PoolDetail& d : m_Items) {
        // An entry without a prefab is logged and left out; the others still register.
        if (!d.item()) {
            engine::Log::Error("缓冲池:" + poolName + "，缓冲item:" + d.id() + ",模板为空");
            continue;
        }
        engine::PoolTemplateSettings s;
        s.prefab = d.item();
        s.preloadAmount = d.poolSize();
        s.preloadLazy = true;
        entries.push_back(s);
    }
    // Past this point entries.front() exists, and a container with no usable template creates no
    // pool.
    if (entries.empty()) return;

    const engine::Scene home = gameObject()->scene();
    engine::ObjectPool* pool = engine::ObjectPools::Find(poolName);
    if (!pool) {
        pool = engine::ObjectPools::Create(poolName, home);
        if (!pool) return;
        pool->set_protectedPool(true);
        pool->set_dontDestroyOnLoad(dontDestroyOnLoad, home);
        pool->AddTemplate(entries.front());
        ++Pool::idTempIndex;
    } else {
        pool->AddTemplate(entries.front());
        pool->set_protectedPool(true);
        pool->set_dontDestroyOnLoad(dontDestroyOnLoad, home);
    }
    for (size_t i = 1; i < entries.size(); ++i) pool->AddTemplate(entries[i]);
}

void PoolContainer::Start() { engine::GameObject::Destroy(gameObject()); }

}  // namespace Wren
