#pragma once
// What a walking character tells the things it steps on: a pay pad, a gate, a room, an action spot,
// a money stack. When the character's trigger volume starts or stops overlapping another one, the
// character looks for this interface on that object or its nearest parent and calls it.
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
