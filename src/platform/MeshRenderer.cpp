#include "platform/MeshRenderer.h"

#include <algorithm>

namespace engine {

// Figures are shown and hidden all the time (characters walking in and out of sight), and a crowd
// has thousands of renderers: leaving the registry must not search it. A renderer that leaves
// leaves a hole, closed when the list is next read or when the holes are as many as the rest.
struct MeshRendererRegistry {
    std::vector<MeshRenderer*> items;
    size_t holes = 0;
};

namespace {
MeshRendererRegistry& Registry() {
    static MeshRendererRegistry r;
    return r;
}
}  // namespace

void MeshRenderer::Compact() {
    MeshRendererRegistry& r = Registry();
    if (r.holes == 0) return;
    size_t out = 0;
    for (MeshRenderer* m : r.items) {
        if (!m) continue;
        m->m_RegistryIndex = static_cast<int>(out);
        r.items[out++] = m;
    }
    r.items.resize(out);
    r.holes = 0;
}

const std::vector<MeshRenderer*>& MeshRenderer::All() {
    Compact();
    return Registry().items;
}

void MeshRenderer::OnEnable() {
    MeshRendererRegistry& r = Registry();
    if (r.holes > 0 && r.holes * 2 >= r.items.size()) Compact();
    if (m_RegistryIndex >= 0) return;  // already listed
    m_RegistryIndex = static_cast<int>(r.items.size());
    r.items.push_back(this);
}

void MeshRenderer::OnDisable() {
    MeshRendererRegistry& r = Registry();
    if (m_RegistryIndex < 0) return;
    const auto at = static_cast<size_t>(m_RegistryIndex);
    if (at < r.items.size() && r.items[at] == this) {
        r.items[at] = nullptr;
        ++r.holes;
    }
    m_RegistryIndex = -1;
}

}  // namespace engine
