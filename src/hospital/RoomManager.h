#pragma once
// The list of every initialised room, in the order they registered. The reception asks it for the
// treatment rooms that can take a patient; the cash box walks it to price its reward.
#include <optional>
#include <vector>

#include "platform/GameObject.h"

class ModelRoom;

class RoomManager {
public:
    // Created on the first call; lives for the whole run.
    static RoomManager* GetInstance();

    // Called by every room at the end of its initialisation; a second registration of the same
    // room only writes a debug line.
    void AddRoom(ModelRoom* room);
    // A room that goes (its scene unloaded) leaves the list.
    void RemoveRoom(ModelRoom* room);

    std::vector<ModelRoom*> GetAllRooms() const;
    // The same into `out` (cleared first), without allocating once `out` has room.
    void GetAllRooms(std::vector<ModelRoom*>& out) const;
    // Calls `fn(room)` on each of them in order, without a list: for the walks made every frame.
    // A room registered by `fn` is walked too.
    template <typename F> void ForEachRoom(F&& fn) const {
        for (std::size_t i = 0; i < m_Rooms.size(); ++i)
            if (ModelRoom* room = m_Rooms[i].get()) fn(room);
    }
    // The unlocked rooms whose settings row says they treat, in order; none (not an empty list)
    // when there is no such room.
    std::optional<std::vector<ModelRoom*>> GetAllTreatmentRooms() const;
    // The same into `out` (cleared first), without allocating once `out` has room; false for none.
    bool GetAllTreatmentRooms(std::vector<ModelRoom*>& out) const;
    // One of the unlocked treatment rooms whose wait line has a free place, drawn uniformly; none
    // when there is no such room.
    ModelRoom* GetTreatmentNotFullRoom() const;

    // Tests: forget every room.
    static void ResetForTests();

private:
    // Held by handle: a room whose scene went without telling is skipped, never touched.
    std::vector<engine::ObjectRef<ModelRoom>> m_Rooms;
};
