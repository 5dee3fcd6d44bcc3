#pragma once
// The hospital's per-frame step. Whoever owns the object calls it (the main scene for the player,
// the avatar manager for other characters, a room for its parts), so that the one pause flag of
// the main scene stops everything at once.
class IUpdate {
public:
    virtual ~IUpdate() = default;
    // deltaTime: seconds of hospital time since the last step.
    virtual void DoUpdate(float deltaTime) = 0;
};
