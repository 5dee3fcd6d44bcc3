#pragma once
// A room's queue: the row of places plus the tie to the room that serves it and the key under
// which a queue without a room keeps its places.
#include <string>

#include "avatars/IAvatarRoom.h"
#include "avatars/WayLine.h"
#include "framework/IUpdate.h"
#include "data/RoomType.h"

class WaitLine : public WayLine, public IUpdate {
public:
    // Scene data; filled from the room type when left empty.
    std::string m_SaveID;
    IAvatarRoom* m_Room = nullptr;

    virtual void Init(IAvatarRoom* room);
    void Init(RoomType roomType);
    using WayLine::Init;
    // "G.waitLine." + the room type's name, unless a key was set already.
    void FixSaveID(RoomType roomType);

    void Load();
    void Load(RoomType roomType);
    using WayLine::Load;
    // Saves the room when the queue has one, else the places under m_SaveID.
    void Save();
    using WayLine::Save;

    // Queues do nothing by themselves; the reception's queue spawns its arrivals here.
    void DoUpdate(float deltaTime) override;
};
