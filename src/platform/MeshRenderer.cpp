#include "platform/MeshRenderer.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<MeshRenderer*>& Registry() {
    static std::vector<MeshRenderer*> r;
    return r;
}
}  // namespace

const std::vector<MeshRenderer*>& MeshRenderer::All() { return Registry(); }
void MeshRenderer::OnEnable() { Registry().push_back(this); }
void MeshRenderer::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

}  // namespace engine
