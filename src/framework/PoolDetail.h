#pragma once
// One template entry of a pool declaration: the template, its name and how many instances to
// build ahead.
#include <string>
#include <utility>

#include "platform/Prefab.h"

namespace Wren {

class PoolDetail {
public:
    std::string m_ID;                    // the template's name
    int m_PoolSize = 10;                 // instances to preload
    const engine::Prefab* m_Item = nullptr;

    PoolDetail() = default;
    // The id follows the template's name, as the scene editor keeps it.
    explicit PoolDetail(const engine::Prefab* item, int poolSize = 10)
        : m_ID(item ? item->name() : std::string()), m_PoolSize(poolSize), m_Item(item) {}

    const std::string& id() const { return m_ID; }
    int poolSize() const { return m_PoolSize; }
    const engine::Prefab* item() const { return m_Item; }
};

}  // namespace Wren
