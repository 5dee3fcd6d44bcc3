/*
 * Keeps named templates in one process-wide map and builds object trees from them. Both
 * Instantiate overloads end in InstantiateImpl, which runs the builder, settles parent and pose,
 * and only then wakes the objects.
 */
#include "platform/Prefab.h"

#include <map>
#include <memory>

#include "platform/World.h"

namespace engine {
namespace {
std::map<std::string, std::unique_ptr<Prefab>>& Registry() {
    static std::map<std::string, std::unique_ptr<Prefab>> r;
    return r;
}
}  // namespace

const Prefab* Prefabs::Register(const std::string& name, Prefab::Builder builder) {
    auto& slot = Registry()[name];
    // Replacing a template destroys the old one, so pointers already handed out for this name
    // dangle.
    slot = std::make_unique<Prefab>(name, std::move(builder));
    return slot.get();
}

const Prefab* Prefabs::Find(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second.get();
}

void Prefabs::Clear() { Registry().clear(); }

namespace {
GameObject* InstantiateImpl(const Prefab& prefab, Transform* parent, const glm::vec3* position,
                            const glm::quat* rotation) {
    World& w = World::Get();
    // A builder may call Instantiate itself: the depth goes 1, 2, 1, and the inner call wakes
    // nothing, leaving that to the outermost at 0.
    ++w.buildDepth;
    GameObject* root = prefab.Build(parent);
    if (root) {
        // Covers a builder that ignored the parent it was given; done before the pose is set.
        if (root->transform()->parent() != parent) root->transform()->SetParent(parent, false);
        if (position) root->transform()->set_position(*position);
        if (rotation) root->transform()->set_rotation(*rotation);
    }
    --w.buildDepth;
    if (w.buildDepth == 0) {
        // Moved out first, so objects queued during waking cannot disturb the loop below.
        std::vector<GameObject*> created = std::move(w.pendingWake);
        w.pendingWake.clear();
        if (root && w.Alive(root->instanceId()) && w.CanWake(root)) w.WakeTree(root);
        // Objects a builder made outside its own tree wake too.
        for (GameObject* g : created)
            if (g != root && w.Alive(g->instanceId()) &&
                (!root || !g->transform()->IsChildOf(root->transform())) && w.CanWake(g))
                w.WakeTree(g);
    }
    return root;
}
}  // namespace

GameObject* Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
    return InstantiateImpl(prefab, parent, &position, &rotation);
}

// Without a pose the template keeps its own local placement under the parent.
GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    return InstantiateImpl(prefab, parent, nullptr, nullptr);
}

}  // namespace engine
