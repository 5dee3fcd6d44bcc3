#pragma once
// The character templates of the "Avatar" pool: the walking roots of customers and doctors (the
// character behaviour and its path-following mover) and the figures the settings name for them.
#include <string_view>

#include "platform/Scene.h"

namespace engine {
class GameObject;
class ObjectPool;
class Prefab;
}  // namespace engine

class AvatarTemplates {
public:
    // Root templates. "Avatar" is the name the settings give both character sets; it makes a
    // customer root, since the doctors' roots differ from it in name only.
    static constexpr std::string_view kDefaultRoot = "Avatar";
    static constexpr std::string_view kCustomerRoot = "Customer";
    static constexpr std::string_view kDoctorRoot = "Doctor";

    // Registers the templates (a figure name that is registered already is left alone) and adds
    // them to the "Avatar" pool, made in `home` (the active scene when none) when there is none
    // yet. Returns the pool. Safe to call again: what is there already is kept.
    static engine::ObjectPool* Register(engine::Scene home = engine::Scene());

    // What makes a root a walker: the path-following mover and the trigger body that rooms, spots
    // and gates hear. For character kinds of the layers above (the receptionist), whose roots carry
    // their own behaviour.
    static void AddWalkerParts(engine::GameObject* root);
    // Adds `prefab` to the "Avatar" pool (made in `home` when there is none yet), unless it is there.
    static void AddToPool(const engine::Prefab* prefab, int preload, engine::Scene home = engine::Scene());
};
