#pragma once
// The player's object: the character with its controller, its own figure (the look the settings
// name for the player), the carrying point for buckets and the point collected money flies to,
// and the on-screen stick that steers it.
namespace engine {
class Component;
class GameObject;
class Joystick;
class PhysicsWorld;
class Transform;
}  // namespace engine

class PlayerManager;

class PlayerSpawn {
public:
    // Builds a player steered by `joystick`, walking in `world` (which `worldOwner` owns; none:
    // the player walks through everything). The player wakes at once; the main scene's Init puts
    // it on its spawn point.
    static PlayerManager* Build(engine::Joystick* joystick, engine::PhysicsWorld* world,
                                const engine::Component* worldOwner, engine::Transform* parent = nullptr);
    // The stick on an object of its own ("Joystick").
    static engine::Joystick* BuildJoystick();
    // For the hospital scene: figure templates for the characters, the stick, and the player
    // in the hospital's physics world.
    static PlayerManager* SpawnInHospital();

    // Where buckets ride and money flies to, below the player's root.
    static constexpr const char* kBucketLayer = "BucketLayer";
    static constexpr const char* kCollecter = "Collecter";
    static constexpr float kRadius = 0.35f;
};
