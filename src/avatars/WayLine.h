#pragma once
// A queue laid on a row of points: one place per point, each holding the id of the avatar that owns
// it (0 for free). Places are taken from the front, and after every operation the taken places
// form one unbroken run from place 0. Place 0 is where the customer is served; the last place is
// the tail, where newcomers join.
//
// Avatars are held by id and looked up through the avatar manager, so a queue never holds on to a
// character that has already gone back to the pool.
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/Component.h"

class Avatar;
class WaitLineManager;

class WayLine : public engine::Behaviour {
public:
    // Scene data: the row of points the queue stands on.
    WaitLineManager* m_WaitLineManager = nullptr;

    // One entry per point; 0 or less is a free place.
    const std::vector<int>& m_Avatars() const { return m_AvatarIDs; }
    void set_m_Avatars(std::vector<int> ids) { m_AvatarIDs = std::move(ids); }

    // The points from the tail down to the avatar's place, both included; empty when the avatar
    // holds no place. The list is the line's own, kept from call to call (a queue moves up every
    // few seconds): valid until the next call.
    virtual const std::vector<glm::vec3>& GetDestination(Avatar* avatar);
    // Takes the first free place for the avatar. Without `wait` the avatar walks the row to it at
    // once; with `wait` the place is only reserved. Nothing happens on a full queue.
    virtual void Push(Avatar* avatar, bool wait);
    // The world position of the tail point (the line's own position when it has no points).
    virtual glm::vec3 GetLastPosition();
    // Takes the front avatar out and moves every other one up a place; none when the front is free.
    virtual Avatar* Popout();
    virtual Avatar* GetFirstAvatar();
    // One free place per point.
    virtual void Init();
    virtual void Load(std::string_view saveID);
    virtual void Save(std::string_view saveID);

    // No one ready at the front: the front place is free, or its avatar is still walking to it.
    bool isEmpty() const;
    // No free place left (a queue without points counts as full: it can take no one).
    bool isFull() const;
    // Taken places from the front up to the first free one.
    int GetWaitNum() const;
    // Puts the avatar on the first free place at once, facing the front (restoring a saved queue).
    void AddAvatar(Avatar* avatar);

    // The number of places (points) of the row.
    int placeCount() const;

protected:
    int FirstFree() const;
    int IndexOf(int avatarID) const;
    glm::vec3 PointPosition(int index) const;

    std::vector<int> m_AvatarIDs;
    std::vector<glm::vec3> m_Destination;
    std::string m_SaveText;
};
