#include "avatars/AvatarTemplates.h"

#include <optional>
#include <string>

#include "avatars/AvatarFigureBuilder.h"
#include "avatars/AvatarManager.h"
#include "avatars/AvatarTriggerBody.h"
#include "avatars/Customer.h"
#include "avatars/Doctor.h"
#include "avatars/NavAgent.h"
#include "data/GameSettings.h"
#include "platform/GameObject.h"
#include "platform/ObjectPool.h"
#include "platform/Prefab.h"

namespace {

// Walkers stop this short of their destination: close enough to count as there, and it spares
// the last sliver of a path along a wall.
constexpr float kStoppingDistance = 0.05f;

template <typename T>
engine::GameObject* BuildRoot(std::string_view name, engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::Create(std::string(name), parent);
    root->AddComponent<T>();
    AvatarTemplates::AddWalkerParts(root);
    return root;
}

void AddTo(engine::ObjectPool* pool, const engine::Prefab* prefab, int preload) {
    if (!pool || !prefab || pool->HasTemplate(prefab)) return;
    engine::PoolTemplateSettings s;
    s.prefab = prefab;
    s.preloadAmount = preload;
    pool->AddTemplate(s);
}

}  // namespace

void AvatarTemplates::AddWalkerParts(engine::GameObject* root) {
    auto* agent = root->AddComponent<NavAgent>();
    agent->mover.set_stoppingDistance(kStoppingDistance);
    // So rooms, spots and gates hear the character come and go.
    root->AddComponent<AvatarTriggerBody>();
}

void AvatarTemplates::AddToPool(const engine::Prefab* prefab, int preload, engine::Scene home) {
    engine::ObjectPool* pool = engine::ObjectPools::Find(AvatarManager::poolID);
    if (!pool) pool = engine::ObjectPools::Create(AvatarManager::poolID, home);
    AddTo(pool, prefab, preload);
}

engine::ObjectPool* AvatarTemplates::Register(engine::Scene home) {
    using engine::Prefabs;
    engine::ObjectPool* pool = engine::ObjectPools::Find(AvatarManager::poolID);
    if (!pool) pool = engine::ObjectPools::Create(AvatarManager::poolID, home);

    const auto* def = Prefabs::Register(std::string(kDefaultRoot), [](engine::Transform* parent) {
        return BuildRoot<Customer>(kDefaultRoot, parent);
    });
    const auto* customer = Prefabs::Register(std::string(kCustomerRoot), [](engine::Transform* parent) {
        return BuildRoot<Customer>(kCustomerRoot, parent);
    });
    const auto* doctor = Prefabs::Register(std::string(kDoctorRoot), [](engine::Transform* parent) {
        return BuildRoot<Doctor>(kDoctorRoot, parent);
    });
    AddTo(pool, def, 4);
    AddTo(pool, customer, 0);
    AddTo(pool, doctor, 0);

    // The figures the settings name: their templates come from the figure builder; the pool
    // holds them so that characters out of sight can give theirs back.
    AvatarFigureBuilder::RegisterTemplates();
    const GameSettings& settings = GameSettings::GetInstance();
    for (const auto* set : {&settings.m_CustomerProperty, &settings.m_DoctorProperty}) {
        if (!*set) continue;
        const bool customers = set == &settings.m_CustomerProperty;
        for (const std::string& id : (*set)->figureIDs)
            if (!id.empty()) AddTo(pool, Prefabs::Find(id), customers ? 2 : 0);
    }
    return pool;
}
