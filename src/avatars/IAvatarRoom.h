#pragma once
// What characters and queues need of the room they belong to. Rooms implement it; the avatars
// only hold it, so they do not depend on the rooms' own headers.
#include "data/GameSettings.h"
#include "data/RoomType.h"

class IAvatarRoom {
public:
    virtual ~IAvatarRoom() = default;
    virtual RoomType avatarRoomType() const = 0;
    // A queue that belongs to a room is saved as part of the room's record.
    virtual void SaveRoom() = 0;
    // The numbers of the room's doctors at its current doctor level; none when the room has none.
    virtual const NPCLevelupData* currentNPCLevelup() const = 0;
};
