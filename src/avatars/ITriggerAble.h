#pragma once
// What a walking character tells the things it steps on: a pay pad, a gate, a room, an action spot,
// a money stack. When the character's trigger volume starts or stops overlapping another one, the
// character looks for this interface on that object or its nearest parent and calls it.
#include <cstdint>

class Avatar;

namespace engine {
class GameObject;
}

class ITriggerAble {
public:
    virtual ~ITriggerAble() = default;
    // The scene object that carries the implementation.
    virtual engine::GameObject* sceneObject() const = 0;
    virtual void EnterByAvatar(Avatar* avatar) = 0;
    virtual void ExitByAvatar(Avatar* avatar) = 0;
};

// Which trigger volumes hear whom. The things characters step on (rooms, spots, pads, stacks,
// gates) are on `model` and listen to everyone. The player's body keeps the engine's default
// filter (layer `player`, every mask). The game's own characters are on `npc` and meet only
// `model` volumes: two characters brushing past each other, or the player passing a patient who
// lies on a bed inside a room, must not look to the room like someone entering or leaving it.
namespace TriggerLayers {
inline constexpr std::uint16_t player = 0x0001;
inline constexpr std::uint16_t npc = 0x0002;
inline constexpr std::uint16_t model = 0x0004;
}  // namespace TriggerLayers
