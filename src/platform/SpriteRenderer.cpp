/*
 * Computes a sprite's world box from its transformed corners, and keeps the static list that All
 * hands out, which OnEnable adds to and OnDisable removes from.
 */
#include "platform/SpriteRenderer.h"

#include <algorithm>

#include "platform/Transform.h"

namespace engine {
namespace {
std::vector<SpriteRenderer*>& Registry() {
    static std::vector<SpriteRenderer*> r;
    return r;
}
}  // namespace

Bounds SpriteRenderer::bounds() const {
    const glm::vec2 h = size * 0.5f;
    // Starts inside out so that the first corner replaces both; a 2 x 1 sprite turned 90 degrees
    // about z ends with extents 0.5, 1, 0.
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const glm::vec2 c : {glm::vec2(-h.x, -h.y), glm::vec2(-h.x, h.y), glm::vec2(h.x, h.y), glm::vec2(h.x, -h.y)}) {
        const glm::vec3 w = transform()->TransformPoint(glm::vec3(c, 0.0f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

const std::vector<SpriteRenderer*>& SpriteRenderer::All() { return Registry(); }
void SpriteRenderer::OnEnable() {
    auto& r = Registry();
    // A second enable without a disable must not list the sprite twice.
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}
void SpriteRenderer::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

}  // namespace engine
