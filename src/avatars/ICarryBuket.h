#pragma once
// A character that can carry a stack of water buckets (the player, the rest-room porter).
class ICarryBuket {
public:
    virtual ~ICarryBuket() = default;
    // Fills the character's empty stack.
    virtual void Reload() = 0;
    // Takes `num` buckets off the top.
    virtual void Unload(int num) = 0;
    virtual int bucketNum() const = 0;
};
