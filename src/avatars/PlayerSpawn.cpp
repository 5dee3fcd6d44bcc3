/*
 * Assembles the player's object tree in code and wires its parts to the stick and the physics
 * world. SpawnInHospital registers the figure templates, makes the stick and passes both stick and
 * world to Build. Build describes the tree in a prefab callback and instantiates it at once, which
 * yields the player component.
 */
#include "avatars/PlayerSpawn.h"

#include "avatars/AvatarFigureBuilder.h"
#include "avatars/PlayerManager.h"
#include "data/GameSettings.h"
#include "avatars/IAvatarWorld.h"
#include "platform/CharacterController.h"
#include "platform/GameObject.h"
#include "platform/Joystick.h"
#include "platform/Transform.h"
#include "platform/Prefab.h"

PlayerManager* PlayerSpawn::Build(engine::Joystick* joystick, engine::PhysicsWorld* world,
                                  const engine::Component* worldOwner, engine::Transform* parent) {
    // Built as one tree and woken together, so the player finds its parts when it wakes.
    const engine::Prefab prefab("Player", [&](engine::Transform* at) {
        // The callback captures Build's arguments by reference, so the prefab must not be used
        // after Build returns.
        engine::GameObject* root = engine::GameObject::Create("Player", at);
        auto* controller = root->AddComponent<engine::CharacterController>();
        controller->radius = kRadius;
        if (world) controller->Attach(world, worldOwner);
        auto* player = root->AddComponent<PlayerManager>();
        // Has to be set before the player wakes, because Awake attaches the move intent to this
        // stick.
        player->m_Joystick = joystick;

        const std::string& figureID = GameSettings::GetInstance().playerFigureID;
        // The figure goes below the root, where the player's Init searches for it among the
        // children. An empty setting falls back to the "player" look.
        AvatarFigureBuilder::Build(AvatarFigureBuilder::LookFor(figureID.empty() ? "player" : figureID),
                                   root->transform());

        // Buckets ride in the held-out hands, money flies to the chest.
        engine::GameObject* layer = engine::GameObject::Create(kBucketLayer, root->transform());
        // Local to the root, so the stack turns with the player: 0.95 up and 0.5 ahead.
        layer->transform()->set_localPosition({0.0f, 0.95f, 0.5f});
        player->m_BucketLayer = layer->transform();
        engine::GameObject* collecter = engine::GameObject::Create(kCollecter, root->transform());
        collecter->transform()->set_localPosition({0.0f, 1.3f, 0.0f});
        player->m_Collecter = collecter->transform();
        return root;
    });
    engine::GameObject* root = engine::Instantiate(prefab, parent);
    return root ? root->GetComponent<PlayerManager>() : nullptr;
}

engine::Joystick* PlayerSpawn::BuildJoystick() {
    // The window's interface renderer draws the stick from its centre and knob.
    return engine::GameObject::Create("Joystick")->AddComponent<engine::Joystick>();
}

PlayerManager* PlayerSpawn::SpawnInHospital() {
    AvatarFigureBuilder::RegisterTemplates();
    engine::Joystick* joystick = BuildJoystick();
    IAvatarWorld* world = IAvatarWorld::current();
    // Without a hospital the controller stays unattached, and the player is still built.
    if (!world) return Build(joystick, nullptr, nullptr);
    return Build(joystick, &world->physicsWorld(), world->worldOwner());
}
