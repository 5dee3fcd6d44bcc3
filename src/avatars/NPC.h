#pragma once
// A character the game walks by itself: customers, doctors and the rooms' own helpers. It goes
// somewhere either along explicit points (inside a queue), walked in straight segments, or by the
// path-following mover across the hospital; when it gets there it stands idle and fires
// `onArrive` once. Far from the player it gives its figure back to the pool and walks on unseen.
#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "avatars/Avatar.h"
#include "avatars/AvatarEvent.h"
#include "avatars/IAvatarMove.h"
#include "avatars/IAvatarRoom.h"
#include "data/RoomType.h"

class AvatarTriggerBody;

namespace engine {
class PathMover;
}

class NPC : public Avatar, public IAvatarMove {
public:
    // Template data: the kind of room whose action spots this character may work at.
    RoomType m_WorkInRoom = RoomType::nil;

    AvatarEvent& onArrive() override { return m_OnArrive; }
    bool isAIMove() const override { return m_IsAIMove; }
    virtual RoomType workInRoom() const { return m_WorkInRoom; }
    virtual IAvatarRoom* room() const { return m_Room; }
    virtual void set_room(IAvatarRoom* value) { m_Room = value; }
    virtual engine::PathMover* ai() const { return m_Ai; }
    virtual void set_ai(engine::PathMover* value) { m_Ai = value; }
    virtual int workingInAction() const { return m_WorkingInAction; }
    virtual void set_workingInAction(int value) { m_WorkingInAction = value; }

    virtual void InitRoom(IAvatarRoom* value) { m_Room = value; }
    virtual void DOShow();
    virtual void DOHide();
    // The appearance of a newly hired character; `onComplete` runs when it is over (at once when
    // the character is out of sight and has no figure).
    virtual void AnimationShow(std::function<void()> onComplete);
    virtual void AIReachedDestination();
    virtual void SetIdle();

    // Appends one point to the points still to walk.
    void MoveTo(const glm::vec3& poisiton) override;
    // Walks these points, first point next; a missing or empty list changes nothing.
    void MoveTo(const std::vector<glm::vec3>& line) override;
    void MoveToByAI(const glm::vec3& poisiton) override;

    void Init() override;
    float moveSpeed() const override;
    void set_moveSpeed(float value) override;
    float actionTime() const override;
    void set_actionTime(float value) override;
    void Remove() override;

    // Whether the figure is wanted (the player is near), and the squared sight distance.
    bool shown() const { return m_Show; }
    float playerSightDistance() const { return m_PlayerSightDistance; }
    // The points still to walk, first point next.
    const std::vector<glm::vec3>& line() const { return m_Line; }
    bool hasLine() const { return m_HasLine; }

    // Where the player stands for the sight test; the scene's player unless set (tests, benches).
    // Without either, every character counts as in sight.
    static void set_sightAnchor(engine::Transform* anchor) { s_SightAnchor = anchor; }

protected:
    void OnUpdate(float deltaTime) override;

    float m_PlayerSightDistance = 484.0f;
    bool m_Show = true;
    // The list of points is kept with its memory between errands, so walking a queue allocates
    // nothing once warmed up; `m_HasLine` says whether there is a list at all.
    std::vector<glm::vec3> m_Line;
    bool m_HasLine = false;
    bool m_IsAIMove = false;
    IAvatarRoom* m_Room = nullptr;
    engine::PathMover* m_Ai = nullptr;
    int m_WorkingInAction = -1;
    AvatarEvent m_OnArrive;
    AvatarTriggerBody* m_TriggerBody = nullptr;  // on the character's own object, or none

private:
    void UpdateSight();
    static inline engine::Transform* s_SightAnchor = nullptr;
};
