#pragma once
// What a room needs of the hospital camera to frame itself while the player is inside: stop
// trailing the player, and glide to the room's own pose. The hospital camera publishes itself
// here while it exists, so the rooms never include the camera's layer.
#include <glm/glm.hpp>

class IRoomCamera {
public:
    virtual ~IRoomCamera() = default;

    // False while a room holds the view: the player's follow requests are ignored.
    virtual void set_canFollow(bool value) = 0;
    // Glides to a world position and local Euler angles (degrees) over `activeTime` seconds.
    virtual void MoveTo(const glm::vec3& position, const glm::vec3& angle, float activeTime) = 0;

    // The hospital camera now; null when there is none.
    static IRoomCamera* current() { return s_Current; }

protected:
    static void set_current(IRoomCamera* camera) { s_Current = camera; }
    static void clear_current(IRoomCamera* camera) {
        if (s_Current == camera) s_Current = nullptr;
    }

private:
    static inline IRoomCamera* s_Current = nullptr;
};
