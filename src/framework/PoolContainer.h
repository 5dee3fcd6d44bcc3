#pragma once
// Declares a pool and its templates when its scene comes up. Containers with the same pool name
// add to one pool; the last one decides whether it outlives its scene. The container's own object
// goes before its first frame; the pools stay.
#include <string>
#include <vector>

#include "framework/PoolDetail.h"
#include "platform/Component.h"

namespace Wren {

class PoolContainer : public engine::Behaviour {
public:
    std::string m_PoolName;  // empty: a generated name ("0", "1", ...)
    bool dontDestroyOnLoad = false;
    std::vector<PoolDetail> m_Items;

    PoolContainer() = default;
    // For containers made at run time, whose fields must be set before they wake.
    PoolContainer(std::string poolName, bool keepAcrossLoads, std::vector<PoolDetail> items)
        : m_PoolName(std::move(poolName)), dontDestroyOnLoad(keepAcrossLoads), m_Items(std::move(items)) {}

    void Awake() override;
    void Start() override;
};

}  // namespace Wren
